package Plorn::Raw;

# Every export of libplorn under its C name, with the C prototypes of
# include/plorn.h, over FFI::Platypus: the C contract itself, unchecked. A
# wrong size here overruns memory as it would in C.

use strict;
use warnings;
use Carp qw(croak);
use FFI::Platypus 2.00;

our $VERSION = '1.1.0';

# The record getExpressionV2 returns, laid out as C lays it out: a char,
# three bytes of padding, four ints.
{

    package Plorn::Raw::Expression;
    use FFI::Platypus::Record;
    record_layout_1(qw(char op int num1 int den1 int num2 int den2));
}

# The exports in the order of src/libplorn.def, as tests/exports.py
# describes them: [ordinal, name, returns, [parameters]]. A new export is
# added here, at the end, and given its checked function in lib/Plorn.pm;
# t/in_step.t fails until both are there.
our @EXPORTS = (
    [ 1,  'compIntDec',      'int',        [ 'const void *', 'const void *' ] ],
    [ 2,  'compIntInc',      'int',        [ 'const void *', 'const void *' ] ],
    [ 3,  'compare4dec',     'int',        [ 'const void *', 'const void *' ] ],
    [ 4,  'compare4inc',     'int',        [ 'const void *', 'const void *' ] ],
    [ 5,  'getArrayOfInts',  'int',        [ 'int *', 'int' ] ],
    [ 6,  'getChar',         'char',       [ 'const char *' ] ],
    [ 7,  'getExpressionV1', 'int',        [ 'char *', 'int *', 'int *', 'int *', 'int *' ] ],
    [ 8,  'getExpressionV2', 'Expression', [] ],
    [ 9,  'getFloat',        'float',      [ 'const char *' ] ],
    [ 10, 'getInt',          'int',        [ 'const char *' ] ],
    [ 11, 'getStringV1',     'void',       [ 'const char *', 'char *' ] ],
    [ 12, 'getStringV2',     'void',       [ 'const char *', 'char *', 'int' ] ],
    [ 13, 'sortIntArrayDec', 'void',       [ 'int *', 'int' ] ],
    [ 14, 'sortIntArrayInc', 'void',       [ 'int *', 'int' ] ],
    [ 15, 'sortStringArrayDec', 'void', [ 'char *', 'int', 'int' ] ],
    [ 16, 'sortStringArrayInc', 'void', [ 'char *', 'int', 'int' ] ],
);

# How each C type of the header is declared to FFI::Platypus. A prompt is
# a Perl string (its bytes and the NUL Perl keeps after them) or undef for
# NULL; every other pointer is an address ('opaque'), such as
# FFI::Platypus::Buffer's scalar_to_buffer gives for a Perl string.
our %TYPES = (
    'void'         => 'void',
    'int'          => 'sint32',
    'float'        => 'float',
    'char'         => 'sint8',
    'const char *' => 'string',
    'char *'       => 'opaque',
    'int *'        => 'opaque',
    'const void *' => 'opaque',
    'Expression'   => 'record(Plorn::Raw::Expression)',
);

my $ffi;
my %functions;

# The library's candidates: PLORN_LIBRARY when set and not empty, else the
# standard names, searched the way the system's loader does.
sub candidates {
    my $given = $ENV{PLORN_LIBRARY};
    return ($given) if defined $given && length $given;
    return ('libplorn.dll') if $^O eq 'MSWin32';
    return ( 'libplorn.so.1', 'libplorn.so' );
}

# Loads the library from $path (or the candidates) in place of the one
# loaded so far; returns the FFI::Platypus instance.
sub load {
    my ($path) = @_;
    my @errors;
    for my $name ( defined $path ? ($path) : candidates() ) {
        my $handle = FFI::Platypus->new( api => 2, lib => [$name] );
        # The library is opened at the first look-up, which warns with the
        # loader's message when it cannot be.
        my $why = 'it has no getInt';
        local $SIG{__WARN__} = sub { ($why) = $_[0] =~ /error loading \S+: (.*?) at /s };
        if ( $handle->find_symbol('getInt') ) {
            %functions = ();
            return $ffi = $handle;
        }
        push @errors, "$name: $why";
    }
    croak "libplorn not found (set PLORN_LIBRARY to its path)\n  " . join( "\n  ", @errors );
}

# The FFI::Platypus::Function of an export, made at its first use.
sub function {
    my ($name) = @_;
    return $functions{$name} if $functions{$name};
    my ($export) = grep { $_->[1] eq $name } @EXPORTS;
    croak "libplorn has no export $name" unless $export;
    $ffi //= load();
    return $functions{$name} = $ffi->function(
        $name => [ map { $TYPES{$_} } @{ $export->[3] } ] => $TYPES{ $export->[2] } );
}

for my $export (@EXPORTS) {
    my $name = $export->[1];
    no strict 'refs';
    *{$name} = sub { function($name)->call(@_) };
}

1;
