# The checked functions over the built module: what each gives back for
# what is typed, over pipes.
#
# Usage: PLORN_LIBRARY=path/to/libplorn.so prove -Ilib t/plorn.t

use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/lib";
use Test::More;
use Plorn qw(:all);
use PlornTest qw(converse run_perl);

sub typed {
    my ( $input, $call ) = @_;
    my ( $result, $printed ) = converse( $input, $call );
    return ( @$result == 1 ? $result->[0] : $result, $printed );
}

subtest 'every export resolves through Plorn::Raw' => sub {
    ok( Plorn::Raw::function( $_->[1] ), $_->[1] ) for @Plorn::Raw::EXPORTS;
    ok( !eval { Plorn::Raw::function('getNothing') }, 'an unknown name' );
    like( $@, qr/no export getNothing/ );
};

subtest 'the record arrives by value intact' => sub {
    my @cases = (
        [ "* -3/5 7/2\n",                   [ '*', -3, 5, 7, 2 ] ],
        [ "+ 2147483647/-2147483648 0/1\n", [ '+', INT_MAX, INT_MIN, 0, 1 ] ],
        [ "q\n",                            [ 'q', 0, 0, 0, 0 ] ],
        [ '',                               [ END_OF_INPUT, 0, 0, 0, 0 ] ],
    );
    for my $case (@cases) {
        my ( $e, $printed ) = typed( $case->[0], sub { get_expression_v2() } );
        is_deeply( [ @$e{qw(op num1 den1 num2 den2)} ], $case->[1], "typed '$case->[0]'" );
        is( $printed, 'Enter the expression (e.g. + 1/4 2/4) or q (for termination): ' );
    }
};

subtest 'the five variables and the status' => sub {
    for my $case (
        [ "+ 1/4 2/4\n", 1, [ '+', 1, 4, 2, 4 ] ],
        [ "Q 1/2 3/4\n", 0, [ 'Q', 0, 0, 0, 0 ] ],
        [ '', 0, [ END_OF_INPUT, 0, 0, 0, 0 ] ],
      )
    {
        my ($both) = typed( $case->[0], sub { get_expression_v1() } );
        my ( $status, $e ) = @$both;
        is( $status, $case->[1], "status for '$case->[0]'" );
        is_deeply( [ @$e{qw(op num1 den1 num2 den2)} ], $case->[2] );
    }
};

subtest 'numbers and prompts' => sub {
    is_deeply( [ typed( "-42\n", sub { get_int('n? ') } ) ], [ -42, 'n? ' ] );
    is_deeply( [ typed( "junk\n", sub { get_int() } ) ], [ 0, '' ] );
    is_deeply( [ typed( "2.5\n", sub { get_float('r: ') } ) ], [ 2.5, 'r: ' ] );
    # As print writes them: characters up to 0xFF as bytes, whether Perl
    # keeps the string upgraded or not; wider ones as UTF-8.
    my $upgraded = "\xe9? ";
    utf8::upgrade($upgraded);
    is( ( typed( "7\n", sub { get_int($upgraded) } ) )[1], "\xe9? " );
    is( ( typed( "7\n", sub { get_int("\xe9? ") } ) )[1], "\xe9? " );
    is( ( typed( "7\n", sub { get_int("\x{263a} ") } ) )[1], "\xe2\x98\xba " );
};

subtest 'get_char gives one byte' => sub {
    is_deeply( [ typed( "yes\n", sub { get_char('? ') } ) ], [ 'y', '? ' ] );
    is( ( typed( "\n",     sub { get_char() } ) )[0], "\n" );
    is( ( typed( "\xe9\n", sub { get_char() } ) )[0], "\xe9" );
    is( ( typed( '',       sub { get_char() } ) )[0], END_OF_INPUT );
};

subtest 'strings' => sub {
    is_deeply( [ typed( "  hello world\n", sub { get_string_v1('w: ') } ) ], [ 'hello', 'w: ' ] );
    is( ( typed( ( 'x' x 300 ) . "\n", sub { get_string_v1() } ) )[0], 'x' x 255 );
    is( ( typed( '', sub { get_string_v1() } ) )[0], '' );
    is_deeply( [ typed( "Ada Lovelace\n", sub { get_string_v2( 'Name: ', 12 ) } ) ],
        [ 'Ada Lovelac', 'Name: ' ] );
    is( ( typed( "abc\n", sub { get_string_v2( undef, 1 ) } ) )[0], '' );
    is( ( typed( "abc\n", sub { get_string_v2( undef, 0 ) } ) )[0], '' );
    my ($line) = typed( "\xc3\xa9t\xe9\n", sub { get_string_v2( undef, 10 ) } );
    is( $line, "\xc3\xa9t\xe9", 'bytes, not decoded' );
    ok( !utf8::is_utf8($line) );
};

subtest 'get_array_of_ints' => sub {
    my ( $values, $printed ) = converse( "3 10 -4 7\n", sub { get_array_of_ints(5) } );
    is_deeply( $values, [ 10, -4, 7 ] );
    is( $printed, 'Dose plithos stoixeiwn (max=5):Dose 1 item:Dose 2 item:Dose 3 item:' );
    is_deeply( ( converse( "9 1 2 3\n", sub { get_array_of_ints(2) } ) )[0], [ 1, 2 ] );
    is_deeply( ( converse( "-3\n",      sub { get_array_of_ints(5) } ) )[0], [] );
    is_deeply( ( converse( "4 1\n",     sub { get_array_of_ints(0) } ) )[0], [] );
};

subtest 'int arrays sort in place' => sub {
    my @values = ( 3, -1, 2, INT_MIN, INT_MAX );
    is( sort_int_array_dec( \@values ), \@values, 'returns the same array' );
    is_deeply( \@values, [ INT_MAX, 3, 2, -1, INT_MIN ] );
    sort_int_array_inc( \@values );
    is_deeply( \@values, [ INT_MIN, -1, 2, 3, INT_MAX ] );
    is_deeply( sort_int_array_inc( [] ), [] );
    is_deeply( sort_int_array_inc( [ '12', '+3', '-4' ] ), [ -4, 3, 12 ], 'integer strings' );
};

subtest 'string arrays sort in place' => sub {
    my @rows = ( 'pear', "\xc3\xa9clair", 'fig', 'Banana' );
    my ( undef, $printed ) = converse( '', sub { sort_string_array_inc( \@rows, 8 ) } );
    is_deeply( \@rows, [ 'Banana', 'fig', 'pear', "\xc3\xa9clair" ] );
    is( $printed, "incremental_sort completed\n" );
    ( undef, $printed ) = converse( '', sub { sort_string_array_dec( \@rows, 8 ) } );
    is_deeply( \@rows, [ "\xc3\xa9clair", 'pear', 'fig', 'Banana' ] );
    is( $printed, "decremental_sort completed \n" );
    # A row of exactly width - 1 bytes fits with its NUL.
    @rows = qw(1234567 123);
    converse( '', sub { sort_string_array_inc( \@rows, 8 ) } );
    is_deeply( \@rows, [qw(123 1234567)] );
};

subtest 'comparators' => sub {
    is_deeply( [ comp_int_inc( 1, 2 ), comp_int_inc( 2, 2 ), comp_int_inc( INT_MAX, INT_MIN ) ], [ -1, 0, 1 ] );
    is( comp_int_dec( INT_MIN, INT_MAX ), 1 );
    cmp_ok( compare4_inc( 'apple', 'apricot' ), '<', 0 );
    cmp_ok( compare4_inc( 'Zebra', 'apple' ),   '<', 0 );
    cmp_ok( compare4_inc( "\xe9", 'z' ),        '>', 0, 'unsigned bytes' );
    is( compare4_inc( 'fig', 'fig' ), 0 );
    cmp_ok( compare4_dec( 'apple', 'apricot' ), '>', 0 );
};

subtest 'finding the library' => sub {
    my $folder = $ENV{PLORN_LIBRARY} =~ s{/[^/]*\z}{}r;
    my ( $out, $err, $status ) =
      run_perl( 'use Plorn; print Plorn::get_int(), "\n"', "41\n", PLORN_LIBRARY => '', LD_LIBRARY_PATH => $folder );
    is( $out, "41\n", 'by its standard name on the linker path' ) or diag $err;
    ( $out, $err, $status ) = run_perl( 'use Plorn; Plorn::get_int()', '', PLORN_LIBRARY => '/nonexistent/libplorn.so' );
    isnt( $status, 0 );
    like( $err, qr/set PLORN_LIBRARY/, 'a missing library names the variable' );
};

subtest 'output order needs the flush' => sub {
    # On a pipe, a line from Perl comes before the prompts still waiting in
    # C's buffer unless that buffer is flushed first.
    my $code = 'use Plorn; $| = 1; Plorn::get_int("n? "); %s; print "done\n"';
    is( ( run_perl( sprintf( $code, 'Plorn::flush_c_stdout()' ), "1\n" ) )[0], "n? done\n" );
    is( ( run_perl( sprintf( $code, '1' ), "1\n" ) )[0], "done\nn? " );
};

subtest 'closed standard input is end of input' => sub {
    my $lib  = "$FindBin::Bin/../lib";
    my $code = 'use Plorn; my @r = (Plorn::get_int(), Plorn::get_char()); Plorn::flush_c_stdout(); print "@r" eq "0 \xff" ? "eof\n" : "@r\n"';
    my $out  = qx{"$^X" "-I$lib" -e '$code' 0<&-};
    is( $out, "eof\n" );
};

done_testing;
