package Plorn;

# libplorn for Perl, over FFI::Platypus: console input and sorting helpers.
# See the POD below, and include/plorn.h for what each C function prints,
# reads, discards and leaves pending.

use strict;
use warnings;
use Carp qw(croak);
use Exporter qw(import);
use FFI::Platypus 2.00;
use FFI::Platypus::Buffer qw(scalar_to_buffer buffer_to_scalar);
use FFI::Platypus::Memory qw(calloc free);
use Plorn::Raw;

our $VERSION = '1.1.0';

use constant {
    WORD_CAPACITY => 256,
    INT_MIN       => -2**31,
    INT_MAX       => 2**31 - 1,
    END_OF_INPUT  => "\xFF",
};

our @EXPORT_OK = qw(
  flush_c_stdout get_int get_float get_char get_string_v1 get_string_v2
  get_array_of_ints get_expression_v1 get_expression_v2 comp_int_inc
  comp_int_dec compare4_inc compare4_dec sort_int_array_inc
  sort_int_array_dec sort_string_array_inc sort_string_array_dec
  WORD_CAPACITY INT_MIN INT_MAX END_OF_INPUT
);
our %EXPORT_TAGS = ( all => \@EXPORT_OK );

my $fflush;

sub flush_c_stdout {
    $fflush //= FFI::Platypus->new( api => 2, lib => [ $^O eq 'MSWin32' ? 'msvcrt.dll' : undef ] )
      ->function( fflush => ['opaque'] => 'int' );
    $fflush->call(undef);
    return;
}

# ---- Checking arguments ---------------------------------------------------

sub _c_int {
    my ( $value, $what ) = @_;
    croak "$what must be an integer, not undef" unless defined $value;
    croak "$what must be an integer, not a reference" if ref $value;
    croak "$what must be an integer, not '$value'" unless $value =~ /\A[+-]?[0-9]+\z/;
    croak "$what $value is outside the range of a C int"
      if $value < INT_MIN || $value > INT_MAX;
    return 0 + $value;
}

sub _c_size {
    my ( $value, $what ) = @_;
    $value = _c_int( $value, $what );
    croak "$what must not be negative, not $value" if $value < 0;
    return $value;
}

# The bytes of a C string, as print writes a string to a handle without
# layers: each character up to 0xFF as that byte, whatever Perl's inner
# form of the string, and a string with a wider character as UTF-8. A NUL
# inside is refused.
sub _c_string {
    my ( $value, $what ) = @_;
    croak "$what must be a string, not undef" unless defined $value;
    croak "$what must be a string, not a reference" if ref $value;
    my $bytes = "$value";
    utf8::encode($bytes) if utf8::is_utf8($bytes) && !utf8::downgrade( $bytes, 1 );
    croak "$what has a NUL inside" if index( $bytes, "\0" ) >= 0;
    return $bytes;
}

sub _c_prompt {
    my ($prompt) = @_;
    return defined $prompt ? _c_string( $prompt, 'prompt' ) : undef;
}

sub _c_array {
    my ( $values, $what ) = @_;
    croak "$what must be an array reference" unless ref $values eq 'ARRAY';
    croak "$what has more items than a C int can count" if @$values > INT_MAX;
    return $values;
}

# Runs $call with the address of a zeroed C buffer of $size bytes, which is
# freed after, and returns what $call returned.
sub _with_buffer {
    my ( $size, $call ) = @_;
    my $buffer = calloc( $size, 1 ) or croak "no memory for $size bytes";
    my @result = eval { $call->($buffer) };
    my $error  = $@;
    free($buffer);
    die $error if $error;
    return wantarray ? @result : $result[0];
}

my $cast = FFI::Platypus->new( api => 2 );

# The NUL-terminated string at an address, as a byte string.
sub _string_at { $cast->cast( 'opaque' => 'string', $_[0] ) }

# ---- Reading --------------------------------------------------------------

sub get_int {
    my ($prompt) = @_;
    return Plorn::Raw::getInt( _c_prompt($prompt) );
}

sub get_float {
    my ($prompt) = @_;
    return Plorn::Raw::getFloat( _c_prompt($prompt) );
}

sub get_char {
    my ($prompt) = @_;
    return chr( Plorn::Raw::getChar( _c_prompt($prompt) ) & 0xFF );
}

sub get_string_v1 {
    my ($prompt) = @_;
    $prompt = _c_prompt($prompt);
    return _with_buffer( WORD_CAPACITY,
        sub { Plorn::Raw::getStringV1( $prompt, $_[0] ); _string_at( $_[0] ) } );
}

sub get_string_v2 {
    croak 'get_string_v2 takes a prompt and a size' unless @_ == 2;
    my ( $prompt, $size ) = @_;
    $prompt = _c_prompt($prompt);
    $size   = _c_size( $size, 'size' );
    my $room  = $size > 0 ? $size : 1;
    return _with_buffer( $room,
        sub { Plorn::Raw::getStringV2( $prompt, $_[0], $size ); _string_at( $_[0] ) } );
}

sub get_array_of_ints {
    croak 'get_array_of_ints takes a maximum' unless @_ == 1;
    my $maximum = _c_size( $_[0], 'maximum' );
    my $room = $maximum > 0 ? $maximum : 1;
    return _with_buffer(
        4 * $room,
        sub {
            my $count = Plorn::Raw::getArrayOfInts( $_[0], $maximum );
            # Only the items read are copied out of the C array.
            $count > 0 ? unpack( 'l*', buffer_to_scalar( $_[0], 4 * $count ) ) : ();
        }
    );
}

sub get_expression_v1 {
    return _with_buffer(
        20,
        sub {
            my $at     = $_[0];
            my $status = Plorn::Raw::getExpressionV1( $at, $at + 4, $at + 8, $at + 12, $at + 16 );
            ( $status, _expression( unpack 'c x3 l4', buffer_to_scalar( $at, 20 ) ) );
        }
    );
}

sub get_expression_v2 {
    my $e = Plorn::Raw::getExpressionV2();
    return _expression( $e->op, $e->num1, $e->den1, $e->num2, $e->den2 );
}

sub _expression {
    my ( $op, $num1, $den1, $num2, $den2 ) = @_;
    return {
        op   => chr( $op & 0xFF ),
        num1 => $num1,
        den1 => $den1,
        num2 => $num2,
        den2 => $den2,
    };
}

# ---- Comparing ------------------------------------------------------------

sub _compare_ints {
    my ( $function, $a, $b ) = @_;
    croak 'a comparator takes two integers' unless @_ == 3;
    my $pair = pack 'l2', _c_int( $a, 'a' ), _c_int( $b, 'b' );
    my ($at) = scalar_to_buffer($pair);
    return $function->( $at, $at + 4 );
}

sub comp_int_inc { _compare_ints( \&Plorn::Raw::compIntInc, @_ ) }
sub comp_int_dec { _compare_ints( \&Plorn::Raw::compIntDec, @_ ) }

sub _compare_strings {
    my ( $function, $a, $b ) = @_;
    croak 'a comparator takes two strings' unless @_ == 3;
    # Each copy ends in the NUL that Perl keeps after a string's bytes.
    my ($at_a) = scalar_to_buffer( my $copy_a = _c_string( $a, 'a' ) );
    my ($at_b) = scalar_to_buffer( my $copy_b = _c_string( $b, 'b' ) );
    return $function->( $at_a, $at_b );
}

sub compare4_inc { _compare_strings( \&Plorn::Raw::compare4inc, @_ ) }
sub compare4_dec { _compare_strings( \&Plorn::Raw::compare4dec, @_ ) }

# ---- Sorting --------------------------------------------------------------

sub _sort_ints {
    my ( $function, $values ) = @_;
    croak 'an int sort takes an array reference' unless @_ == 2;
    _c_array( $values, 'values' );
    my $packed = pack 'l*', map { _c_int( $values->[$_], "values->[$_]" ) } 0 .. $#$values;
    my ($at) = scalar_to_buffer($packed);
    $function->( $at, scalar @$values );
    @$values = unpack 'l*', $packed;
    return $values;
}

sub sort_int_array_inc { _sort_ints( \&Plorn::Raw::sortIntArrayInc, @_ ) }
sub sort_int_array_dec { _sort_ints( \&Plorn::Raw::sortIntArrayDec, @_ ) }

sub _sort_strings {
    my ( $function, $rows, $width ) = @_;
    croak 'a string sort takes an array reference and a width' unless @_ == 3;
    _c_array( $rows, 'rows' );
    $width = _c_int( $width, 'width' );
    croak "width must be at least 1, not $width" if $width < 1;
    croak 'the table would be larger than a C int can count' if @$rows * $width > INT_MAX;
    my $table = join '', map {
        my $bytes = _c_string( $rows->[$_], "rows->[$_]" );
        croak "rows->[$_] has " . length($bytes) . " bytes, more than width $width holds with its NUL"
          if length $bytes >= $width;
        pack "a$width", $bytes;
    } 0 .. $#$rows;
    my ($at) = scalar_to_buffer($table);
    $function->( $at, scalar @$rows, $width );
    @$rows = unpack "(Z$width)*", $table;
    return $rows;
}

sub sort_string_array_inc { _sort_strings( \&Plorn::Raw::sortStringArrayInc, @_ ) }
sub sort_string_array_dec { _sort_strings( \&Plorn::Raw::sortStringArrayDec, @_ ) }

1;

__END__

=head1 NAME

Plorn - libplorn's console input and sorting helpers, over FFI::Platypus

=head1 SYNOPSIS

    use Plorn qw(:all);

    my @values = get_array_of_ints(5);
    sort_int_array_dec(\@values);
    flush_c_stdout();
    print "sorted: @values\n";

=head1 DESCRIPTION

Each function does what include/plorn.h says for its C counterpart, and
checks every argument first: misuse croaks before the library is called.
Plorn::Raw has the C functions themselves, unchecked. README.md beside
Makefile.PL has the whole story: the functions, the errors, the pitfalls.

=cut
