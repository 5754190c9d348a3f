# The CPAN distribution Plorn: perl Makefile.PL && make && make test &&
# make install (INSTALL_BASE=DIR for a local prefix). The tests need the
# built library: PLORN_LIBRARY=/path/to/libplorn.so make test.
use strict;
use warnings;
use ExtUtils::MakeMaker;

WriteMakefile(
    NAME             => 'Plorn',
    AUTHOR           => 'The libplorn developers',
    ABSTRACT         => "libplorn's console input and sorting helpers, over FFI::Platypus",
    VERSION_FROM     => 'lib/Plorn.pm',
    LICENSE          => 'mit',
    MIN_PERL_VERSION => '5.020',
    PREREQ_PM        => { 'FFI::Platypus' => '2.00' },
    TEST_REQUIRES    => { 'Test::More' => '0.98', 'JSON::PP' => 0 },
    # The modules alone: session.pl beside them is no module.
    PM => {
        'lib/Plorn.pm'     => '$(INST_LIB)/Plorn.pm',
        'lib/Plorn/Raw.pm' => '$(INST_LIB)/Plorn/Raw.pm',
    },
    test => { TESTS => 't/*.t' },
);
