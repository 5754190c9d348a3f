package PlornTest;

# What the tests share: conversations with the library over pipes, in this
# process or in a new perl.

use strict;
use warnings;
use Exporter qw(import);
use File::Temp qw(tempfile);
use FFI::Platypus 2.00;
use FFI::Platypus::Buffer qw(buffer_to_scalar);
use FindBin;
use IPC::Open3 qw(open3);
use Plorn;

our @EXPORT_OK = qw(converse run_perl);

my $libc    = FFI::Platypus->new( api => 2, lib => [undef] );
# C's stdin: the FILE * stored at the variable's address.
my $c_stdin = unpack 'J', buffer_to_scalar( $libc->find_symbol('stdin'), length pack 'J', 0 );
my $clearerr = $libc->function( clearerr => ['opaque'] => 'void' );
my $fpurge   = $libc->function( __fpurge => ['opaque'] => 'void' );

# Runs $call with $typed as all of standard input; returns its result (a
# list) and what the library printed.
sub converse {
    my ( $typed, $call ) = @_;
    pipe( my $reader, my $writer ) or die "pipe: $!";
    binmode $writer;
    print {$writer} $typed;
    close $writer;
    open( my $saved_in,  '<&', \*STDIN )  or die "dup: $!";
    open( my $saved_out, '>&', \*STDOUT ) or die "dup: $!";
    my ( $printed, $path ) = tempfile( UNLINK => 1 );
    STDOUT->flush;
    open( STDIN, '<&', $reader ) or die "dup2: $!";
    close $reader;
    # A fresh C stream: nothing buffered, no end-of-file flag.
    $clearerr->call($c_stdin);
    $fpurge->call($c_stdin);
    open( STDOUT, '>&', $printed ) or die "dup2: $!";
    my @result = eval { $call->() };
    my $error = $@;
    Plorn::flush_c_stdout();
    open( STDOUT, '>&', $saved_out ) or die "dup2: $!";
    open( STDIN,  '<&', $saved_in )  or die "dup2: $!";
    die $error if $error;
    open( my $back, '<:raw', $path ) or die "$path: $!";
    local $/;
    my $text = <$back> // '';
    return ( \@result, $text );
}

# Runs $code in a new perl with lib/ on the path, $typed on its standard
# input; returns its standard output, its standard error and its status.
sub run_perl {
    my ( $code, $typed, %env ) = @_;
    local @ENV{ keys %env } = values %env;
    my ( $out_path, $err_path ) = map { ( tempfile( UNLINK => 1 ) )[1] } 1 .. 2;
    open( my $out, '>', $out_path ) or die;
    open( my $err, '>', $err_path ) or die;
    my $lib = "$FindBin::Bin/../lib";
    my $pid = open3( my $in, '>&' . fileno($out), '>&' . fileno($err), $^X, "-I$lib", '-e', $code );
    binmode $in;
    print {$in} $typed // '';
    close $in;
    waitpid $pid, 0;
    my $status = $?;
    my @texts = map {
        open( my $fh, '<:raw', $_ ) or die;
        local $/;
        <$fh> // '';
    } $out_path, $err_path;
    return ( @texts, $status );
}

1;
