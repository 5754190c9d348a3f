# Misuse of the checked functions: every case must croak with the message
# the README names before the library is called. CI runs this against the
# library of the asan preset as well, so a check that let a case through
# would show as an overrun there, not only as a missing error.
#
# Usage: PLORN_LIBRARY=path/to/libplorn.so prove -Ilib t/misuse.t
#
# Each case runs with a pipe holding input that the library would read if
# it were called (a line longer than any buffer, a count larger than the
# array), and must print nothing: no prompt means no call.

use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use Plorn qw(:all);
use PlornTest qw(converse);

my $long_line  = ( 'x' x 5000 ) . "\n";
my $many_items = '64 ' . ( '7 ' x 64 ) . "\n";

# [what, call, message, input]
my @cases = (
    # Sizes and counts: negative, beyond a C int, not integers.
    [ 'size wrapping to 3000',  sub { get_string_v2( 'p> ', -2**32 + 3000 ) }, qr/outside the range of a C int/, $long_line ],
    [ 'size 2**32 + 8',         sub { get_string_v2( 'p> ', 2**32 + 8 ) },     qr/outside the range of a C int/, $long_line ],
    [ 'size 2**31',             sub { get_string_v2( 'p> ', 2**31 ) },         qr/outside the range of a C int/, $long_line ],
    [ 'size as a huge string',  sub { get_string_v2( 'p> ', '99999999999999999999' ) }, qr/outside the range/, $long_line ],
    [ 'negative size',          sub { get_string_v2( 'p> ', -1 ) },            qr/must not be negative/,         $long_line ],
    [ 'fractional size',        sub { get_string_v2( 'p> ', 8.5 ) },           qr/must be an integer/,           $long_line ],
    [ 'size with junk',         sub { get_string_v2( 'p> ', '8x' ) },          qr/must be an integer/,           $long_line ],
    [ 'undef size',             sub { get_string_v2( 'p> ', undef ) },         qr/must be an integer, not undef/, $long_line ],
    [ 'no size',                sub { get_string_v2('p> ') },                  qr/takes a prompt and a size/,    $long_line ],
    [ 'maximum wrapping to 64', sub { get_array_of_ints( -2**32 + 64 ) },      qr/outside the range of a C int/, $many_items ],
    [ 'maximum 2**32 + 2',      sub { get_array_of_ints( 2**32 + 2 ) },        qr/outside the range of a C int/, $many_items ],
    [ 'negative maximum',       sub { get_array_of_ints(-1) },                 qr/must not be negative/,         $many_items ],
    [ 'array ref maximum',      sub { get_array_of_ints( [5] ) },              qr/not a reference/,              $many_items ],
    [ 'no maximum',             sub { get_array_of_ints() },                   qr/takes a maximum/,              $many_items ],
    # Prompts: a string or undef, without a NUL.
    [ 'array ref prompt',  sub { get_int( ['x'] ) },              qr/prompt must be a string, not a reference/, "5\n" ],
    [ 'code ref prompt',   sub { get_float( sub { } ) },          qr/prompt must be a string, not a reference/, "5\n" ],
    [ 'hash ref prompt',   sub { get_char( {} ) },                qr/prompt must be a string, not a reference/, "y\n" ],
    [ 'object prompt',     sub { get_string_v1( bless {}, 'X' ) }, qr/not a reference/,                        "w\n" ],
    [ 'NUL in a prompt',   sub { get_int("n\0? ") },              qr/prompt has a NUL inside/,                  "5\n" ],
    [ 'NUL in a wide prompt', sub { get_string_v2( "\x{263a}\0", 8 ) }, qr/prompt has a NUL inside/,          "w\n" ],
    # Comparators: C ints; strings without a NUL.
    [ '2**32 against 1',       sub { comp_int_inc( 2**32, 1 ) },      qr/a 4294967296 is outside/, '' ],
    [ '1 against INT_MIN - 1', sub { comp_int_dec( 1, -2**31 - 1 ) }, qr/b -2147483649 is outside/, '' ],
    [ 'a word',                sub { comp_int_inc( 'x', 1 ) },        qr/a must be an integer/, '' ],
    [ 'undef',                 sub { comp_int_dec( undef, 1 ) },      qr/a must be an integer, not undef/, '' ],
    [ 'one argument',          sub { comp_int_inc(1) },               qr/takes two integers/, '' ],
    [ 'undef string',          sub { compare4_inc( undef, 'a' ) },    qr/a must be a string, not undef/, '' ],
    [ 'a reference string',    sub { compare4_dec( 'a', [] ) },       qr/b must be a string, not a reference/, '' ],
    [ 'NUL in a string',       sub { compare4_inc( "a\0b", 'a' ) },   qr/a has a NUL inside/, '' ],
    # Int sorts: an array reference of C ints.
    [ '2**40 in an array',       sub { sort_int_array_inc( [ 2**40, 5, -1 ] ) }, qr/values->\[0\] 1099511627776 is outside/, '' ],
    [ 'INT_MIN - 1 in an array', sub { sort_int_array_dec( [ 0, -2**31 - 1 ] ) }, qr/values->\[1\] .* is outside/, '' ],
    [ 'a fraction in an array',  sub { sort_int_array_inc( [ 1.5, 2 ] ) },       qr/values->\[0\] must be an integer/, '' ],
    [ 'undef in an array',       sub { sort_int_array_inc( [ 1, undef ] ) },     qr/values->\[1\] must be an integer, not undef/, '' ],
    [ 'a list, not a reference', sub { sort_int_array_inc( 3, 1 ) },             qr/takes an array reference/, '' ],
    [ 'a hash reference',        sub { sort_int_array_dec( { a => 1 } ) },       qr/values must be an array reference/, '' ],
    [ 'undef for the array',     sub { sort_int_array_inc(undef) },              qr/values must be an array reference/, '' ],
    # String sorts: rows that fit the width with their NUL, a width that is
    # a C int of at least 1.
    [ 'a row too long',             sub { sort_string_array_inc( ['toolong'], 4 ) },      qr/rows->\[0\] has 7 bytes, more than width 4/, '' ],
    [ 'a row as long as the width', sub { sort_string_array_dec( [ 'a', 'abcd' ], 4 ) },  qr/rows->\[1\] has 4 bytes/, '' ],
    [ 'a wide row too long',        sub { sort_string_array_inc( ["\x{263a}\x{263a}"], 6 ) }, qr/has 6 bytes/, '' ],
    [ 'a NUL in a row',             sub { sort_string_array_dec( ["a\0b"], 4 ) },         qr/rows->\[0\] has a NUL inside/, '' ],
    [ 'undef row',                  sub { sort_string_array_inc( [undef], 4 ) },          qr/rows->\[0\] must be a string, not undef/, '' ],
    [ 'width 0',                    sub { sort_string_array_inc( ['a'], 0 ) },            qr/width must be at least 1/, '' ],
    [ 'negative width',             sub { sort_string_array_dec( ['a'], -4 ) },           qr/width must be at least 1/, '' ],
    [ 'width wrapping to 4',        sub { sort_string_array_inc( ['abcdefgh'], 2**32 + 4 ) }, qr/width 4294967300 is outside/, '' ],
    [ 'no width',                   sub { sort_string_array_inc( ['a'] ) },               qr/takes an array reference and a width/, '' ],
    [ 'a table beyond a C int',     sub { sort_string_array_inc( [ 'a', 'b' ], 2**30 + 1 ) }, qr/larger than a C int can count/, '' ],
    [ 'undef rows',                 sub { sort_string_array_inc( undef, 4 ) },            qr/rows must be an array reference/, '' ],
);

for my $case (@cases) {
    my ( $what, $call, $message, $typed ) = @$case;
    my ( $result, $printed ) = converse( $typed, sub { eval { $call->(); 1 } ? undef : $@ } );
    like( $result->[0], $message, $what );
    is( $printed, '', "$what: nothing printed" );
}

subtest 'a refused array is left as it was' => sub {
    my @values = ( 2**40, 5, -1 );
    ok( !eval { sort_int_array_inc( \@values ); 1 } );
    is_deeply( \@values, [ 2**40, 5, -1 ] );
    my @rows = qw(pear toolong);
    ok( !eval { sort_string_array_inc( \@rows, 5 ); 1 } );
    is_deeply( \@rows, [qw(pear toolong)] );
};

subtest 'the limits themselves are accepted' => sub {
    # The checks stop at the C limits, not before: the same calls at the
    # edge reach the library and do what the header says.
    is( ( converse( $long_line, sub { get_string_v2( 'p> ', 3000 ) } ) )[0][0], 'x' x 2999 );
    is_deeply( ( converse( $many_items, sub { get_array_of_ints(64) } ) )[0], [ (7) x 64 ] );
    is( comp_int_inc( INT_MAX, INT_MIN ), 1 );
    is_deeply( sort_int_array_inc( [ INT_MAX, 5, INT_MIN ] ), [ INT_MIN, 5, INT_MAX ] );
};

done_testing;
