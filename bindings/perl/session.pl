# The session host in Perl: calls every function of libplorn in the order
# every binding's session host shares, and prints what each gave back
# (bindings/session.expected is the transcript).
#
# The library prints through C's stdout and this host through Perl's
# STDOUT, so the host flushes C's stdout before each line of its own, and
# has its own STDOUT flushed after every print ($|).

use strict;
use warnings;
use Plorn qw(:all);

$| = 1;

sub say_line {
    flush_c_stdout();
    print "$_[0]\n";
}

sub sign { $_[0] < 0 ? '<' : $_[0] > 0 ? '>' : '=' }

sub fraction_text {
    my ($e) = @_;
    return "$e->{op} $e->{num1}/$e->{den1} $e->{num2}/$e->{den2}";
}

my @values = get_array_of_ints(5);
sort_int_array_inc( \@values );
sort_int_array_dec( \@values );
say_line( 'sorted:' . join '', map { " $_" } @values );

say_line( 'expression: ' . fraction_text( get_expression_v2() ) );

my ( $status, $e ) = get_expression_v1();
say_line("expression1: $status " . fraction_text($e));

say_line( 'name: [' . get_string_v2( 'Name: ', 12 ) . ']' );
say_line( 'word: [' . get_string_v1('Word: ') . ']' );
say_line( sprintf 'ratio: %.2f', get_float('Ratio: ') );
say_line( 'number: ' . get_int('Number: ') );
say_line( 'char: ' . get_char('Continue? ') );

my @rows = qw(pear apple fig banana);
sort_string_array_inc( \@rows, 8 );
say_line( 'rows:' . join '', map { " $_" } @rows );
sort_string_array_dec( \@rows, 8 );
say_line( 'rows:' . join '', map { " $_" } @rows );

my @results = (
    comp_int_inc( 1, 2 ),
    comp_int_dec( 1, 2 ),
    compare4_inc( 'apple', 'apricot' ),
    compare4_dec( 'apple', 'apricot' ),
);
say_line( 'compare:' . join '', map { ' ' . sign($_) } @results );

($status) = get_expression_v1();
say_line("quit: $status");
