# The distribution as a user gets it: a copy of this folder built with
# perl Makefile.PL INSTALL_BASE=PREFIX, make, make test and make install
# into a local prefix (nothing asked of a CPAN mirror), then this README's
# examples and the session host run in a new project from what was
# installed, not from this folder.
#
# Usage: PLORN_LIBRARY=/abs/path/to/libplorn.so prove xt/package.t
# (PLORN_PACKAGE_DIR: where to work, else a temporary folder)

use strict;
use warnings;
use Cwd qw(abs_path);
use File::Path qw(make_path remove_tree);
use File::Temp qw(tempdir);
use FindBin;
use Test::More;

my $here = abs_path("$FindBin::Bin/..");
my $root = abs_path("$here/../..");
my $work = $ENV{PLORN_PACKAGE_DIR} // '';
if ( length $work ) {
    remove_tree($work);
    make_path($work);
}
else {
    $work = tempdir( CLEANUP => 1 );
}
my $source  = "$work/source";
my $prefix  = "$work/prefix";
my $project = "$work/project";
delete @ENV{qw(PERL5LIB PERLLIB PERL5OPT PERL_MM_OPT PERL_MB_OPT)};

# Runs a command in $dir with $typed on its standard input; its output.
sub run_in {
    my ( $dir, $typed, @command ) = @_;
    my $pid = open( my $child, '-|' ) // die "fork: $!";
    if ( !$pid ) {
        chdir $dir or die "$dir: $!";
        open( STDERR, '>&', \*STDOUT ) or die;
        if ( defined $typed ) {
            # The input on a pipe, as a person piping it in gives it.
            pipe( my $reader, my $writer ) or die;
            if ( fork == 0 ) { close $reader; print {$writer} $typed; exit 0 }
            close $writer;
            open( STDIN, '<&', $reader ) or die;
        }
        exec @command or die "exec $command[0]: $!";
    }
    binmode $child;
    my $out = do { local $/; <$child> } // '';
    close $child;
    return ( $out, $? );
}

sub ok_run {
    my ( $dir, @command ) = @_;
    my ( $out, $status ) = run_in( $dir, undef, @command );
    is( $status, 0, "@command" ) or diag $out;
    return $out;
}

system( 'cp', '-R', $here, $source ) == 0 or die 'cp failed';
ok_run( $source, $^X, 'Makefile.PL', "INSTALL_BASE=$prefix" );
ok_run( $source, 'make' );
ok_run( $source, 'make', 'test' );
ok_run( $source, 'make', 'install' );
ok( -f "$prefix/lib/perl5/Plorn.pm",     'Plorn.pm installed into the prefix' );
ok( !-e "$prefix/lib/perl5/session.pl", 'the session host is no module' );

make_path($project);
$ENV{PERL5LIB} = "$prefix/lib/perl5";
my $where = ok_run( $project, $^X, '-MPlorn', '-e', 'print $INC{"Plorn.pm"}' );
like( $where, qr/\A\Q$prefix\E/, 'Plorn comes from the prefix' );

open( my $readme, '<', "$here/README.md" ) or die $!;
my $text = do { local $/; <$readme> };
my %examples;
while ( $text =~ /<!-- (example|input|output) (\w+) -->\n```\w*\n(.*?)```\n/sg ) {
    $examples{$2}{$1} = $3;
}
is_deeply( [ sort keys %examples ], [qw(name sort table)], 'the README has its examples' );
for my $name ( sort keys %examples ) {
    my $file = "$project/$name.pl";
    open( my $out, '>', $file ) or die $!;
    print {$out} $examples{$name}{example};
    close $out;
    my ( $printed, $status ) = run_in( $project, $examples{$name}{input} // '', $^X, "$name.pl" );
    is( $status,  0, "README example $name runs" );
    is( $printed, $examples{$name}{output}, "README example $name prints what the README says" );
}

# The session host from the installed module, on pipes.
local $ENV{PLORN_PERL_SESSION}  = 'installed';
local $ENV{PLORN_SESSION_BUILD} = "$work/session";
ok_run( $project, "$root/bindings/session-on-pipes", 'perl', $ENV{PLORN_LIBRARY} );

done_testing;
