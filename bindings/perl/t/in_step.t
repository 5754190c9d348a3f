# The binding in step with the library's one description of its exports
# (tests/exports.py --json, read from src/libplorn.def and
# include/plorn.h): @Plorn::Raw::EXPORTS lists every export, no other, in
# the same order with the same ordinal and C types, each type is one that
# Plorn::Raw can declare, and each export has its checked function in
# Plorn. Skipped outside the source tree (a distribution unpacked
# elsewhere has no tests/exports.py beside it).
#
# Usage: prove -Ilib t/in_step.t   (no library needed)

use strict;
use warnings;
use FindBin;
use JSON::PP;
use Test::More;
use Plorn;

my $root    = "$FindBin::Bin/../../..";
my $script  = "$root/tests/exports.py";
my $where   = 'bindings/perl/lib/Plorn/Raw.pm (@EXPORTS)';
plan skip_all => "no $script" unless -f $script;

my $python = $ENV{PYTHON} // 'python3';
my $json   = qx{"$python" "$script" --json};
is( $?, 0, 'tests/exports.py --json' ) or BAIL_OUT('no description of the exports');
my @described = map { [ $_->{ordinal}, $_->{name}, $_->{returns}, $_->{parameters} ] } @{ decode_json($json) };

# getArrayOfInts -> get_array_of_ints, compare4inc -> compare4_inc
sub checked_name {
    my ($name) = @_;
    $name =~ s/(?<=[a-z0-9])([A-Z])/_$1/g;
    $name =~ s/(?<=\d)(inc|dec)\z/_$1/;
    return lc $name;
}

my %ours  = map { $_->[1] => $_ } @Plorn::Raw::EXPORTS;
my %known = map { $_->[1] => 1 } @described;
for my $export (@described) {
    my $name = $export->[1];
    ok( $ours{$name}, "$name is in $where" ) or next;
    is_deeply( $ours{$name}, $export, "$name: ordinal and C types as described (edit $where)" );
    for my $type ( $export->[2], @{ $export->[3] } ) {
        ok( exists $Plorn::Raw::TYPES{$type}, "$name: the C type '$type' is in %Plorn::Raw::TYPES" );
    }
    my $checked = checked_name($name);
    ok( Plorn->can($checked), "$name has its checked function Plorn::$checked (bindings/perl/lib/Plorn.pm)" );
    ok( ( grep { $_ eq $checked } @Plorn::EXPORT_OK ), "Plorn::$checked is in \@EXPORT_OK" );
}
ok( $known{$_}, "$_ in $where is an export as described" ) for keys %ours;
is_deeply( [ map { $_->[1] } @Plorn::Raw::EXPORTS ], [ map { $_->[1] } @described ], "$where follows src/libplorn.def's order" );

open( my $header, '<', "$root/include/plorn.h" ) or die $!;
my $text = do { local $/; <$header> };
my ($version) = $text =~ /#define PLORN_VERSION "([^"]+)"/;
is( $Plorn::VERSION,      $version, 'the version is the header\'s' );
is( $Plorn::Raw::VERSION, $version );
my ($capacity) = $text =~ /#define PLORN_WORD_CAPACITY (\d+)/;
is( Plorn::WORD_CAPACITY, $capacity );

done_testing;
