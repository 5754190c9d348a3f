! libplorn from Fortran: every function of the library, checked, with
! Fortran's strings, arrays and kinds. The module plorn_raw, written from
! the export list by raw.py, holds the C functions themselves.
!
! A count or size the C function cannot be given as it is (outside the
! range of a C int, or larger than the array it describes) is refused
! before the library is called: with the optional argument stat present it
! is set to a nonzero value (PLORN_ERROR) and errmsg, when present, says
! why; without stat the program stops with that message, as an intrinsic
! statement without stat= does. Success sets stat to 0.
!
! Output order: the library prints through C's stdout, which has a buffer
! of its own beside the Fortran unit output_unit. Each function that prints
! writes out output_unit first and C's streams after the call, so prompts
! and the program's own lines keep their order on a terminal, a pipe or a
! file.
module plorn
  use, intrinsic :: iso_c_binding, only: c_char, c_int, c_float, c_ptr, &
                                         c_loc, c_null_char, c_null_ptr
  use, intrinsic :: iso_fortran_env, only: int32, int64, output_unit
  use plorn_raw, only: expression, getInt, getFloat, getChar, getStringV1, &
                       getStringV2, getArrayOfInts, getExpressionV1, &
                       getExpressionV2, compIntInc, compIntDec, &
                       compare4inc, compare4dec, sortIntArrayInc, &
                       sortIntArrayDec, sortStringArrayInc, sortStringArrayDec
  implicit none
  private

  public :: expression
  public :: get_int, get_float, get_char, get_string_v1, get_string_v2
  public :: get_array_of_ints, get_expression_v1, get_expression_v2
  public :: comp_int_inc, comp_int_dec, compare4_inc, compare4_dec
  public :: sort_int_array_inc, sort_int_array_dec
  public :: sort_string_array_inc, sort_string_array_dec
  public :: flush_c_stdout

  !> The bytes of getStringV1's buffer: a word is at most 255 characters.
  integer, parameter, public :: word_capacity = 256
  !> The value stat takes when an argument is refused.
  integer, parameter, public :: plorn_error = 1

  !> Reads a line of at most size - 1 characters (size of kind int32 or
  !> int64, 0 to huge(0_c_int)).
  interface get_string_v2
    module procedure get_string_v2_32, get_string_v2_64
  end interface get_string_v2

  !> Asks for a count capped at max (size(values) when absent), then for
  !> that many ints stored from values(1) on.
  interface get_array_of_ints
    module procedure get_array_of_ints_32, get_array_of_ints_64
  end interface get_array_of_ints

  !> Sort values, or their first count (0 to size(values)), in place.
  interface sort_int_array_inc
    module procedure sort_int_array_inc_32, sort_int_array_inc_64
  end interface sort_int_array_inc
  interface sort_int_array_dec
    module procedure sort_int_array_dec_32, sort_int_array_dec_64
  end interface sort_int_array_dec

  interface
    function c_fflush(stream) bind(C, name="fflush") result(r)
      import :: c_ptr, c_int
      type(c_ptr), value :: stream
      integer(c_int) :: r
    end function c_fflush
  end interface

contains

  !> Writes out what the C runtime's output streams hold (the library's
  !> prompts among them).
  subroutine flush_c_stdout()
    integer(c_int) :: ignored
    ignored = c_fflush(c_null_ptr)
  end subroutine flush_c_stdout

  ! Before a call that prints: what Fortran's output unit holds goes first.
  subroutine before_printing()
    flush (output_unit)
  end subroutine before_printing

  ! Refuses an argument: sets stat and errmsg, or stops with the message.
  subroutine refuse(message, stat, errmsg)
    character(*), intent(in) :: message
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    if (.not. present(stat)) error stop "libplorn: "//message
    stat = plorn_error
    if (present(errmsg)) errmsg = "libplorn: "//message
  end subroutine refuse

  ! True when value is within low to high; otherwise refuses it.
  logical function within(what, value, low, high, stat, errmsg)
    character(*), intent(in) :: what
    integer(int64), intent(in) :: value, low, high
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    character(24) :: text, low_text, high_text
    within = value >= low .and. value <= high
    if (within) then
      if (present(stat)) stat = 0
      return
    end if
    write (text, '(i0)') value
    write (low_text, '(i0)') low
    write (high_text, '(i0)') high
    call refuse(what//" "//trim(text)//" is outside "//trim(low_text)// &
                " to "//trim(high_text), stat, errmsg)
  end function within

  ! The string C reads from text: text and a NUL.
  pure function c_string(text) result(s)
    character(*), intent(in) :: text
    character(kind=c_char, len=len(text) + 1) :: s
    s = text//c_null_char
  end function c_string

  ! The characters of buffer before its first NUL.
  function from_c(buffer) result(text)
    character(kind=c_char), intent(in) :: buffer(:)
    character(:), allocatable :: text
    integer :: n, i
    n = size(buffer)
    do i = 1, size(buffer)
      if (buffer(i) == c_null_char) then
        n = i - 1
        exit
      end if
    end do
    allocate (character(n) :: text)
    do i = 1, n
      text(i:i) = buffer(i)
    end do
  end function from_c

  !> Prints prompt and reads an int (0 at end of input or on junk).
  integer(c_int) function get_int(prompt)
    character(*), intent(in) :: prompt
    call before_printing()
    get_int = getInt(c_string(prompt))
    call flush_c_stdout()
  end function get_int

  !> Prints prompt and reads a float (0 at end of input or on junk).
  real(c_float) function get_float(prompt)
    character(*), intent(in) :: prompt
    call before_printing()
    get_float = getFloat(c_string(prompt))
    call flush_c_stdout()
  end function get_float

  !> Prints prompt and reads one character; achar(255) at end of input.
  character function get_char(prompt)
    character(*), intent(in) :: prompt
    call before_printing()
    get_char = getChar(c_string(prompt))
    call flush_c_stdout()
  end function get_char

  !> Prints prompt and reads one word (at most word_capacity - 1
  !> characters); "" at end of input.
  function get_string_v1(prompt) result(word)
    character(*), intent(in) :: prompt
    character(:), allocatable :: word
    character(kind=c_char), target :: buffer(word_capacity)
    buffer(1) = c_null_char
    call before_printing()
    call getStringV1(c_string(prompt), c_loc(buffer))
    call flush_c_stdout()
    word = from_c(buffer)
  end function get_string_v1

  function get_string_v2_64(prompt, size, stat, errmsg) result(line)
    character(*), intent(in) :: prompt
    integer(int64), intent(in) :: size
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    character(:), allocatable :: line
    character(kind=c_char), allocatable, target :: buffer(:)
    line = ""
    if (.not. within("get_string_v2 size", size, 0_int64, &
                     int(huge(0_c_int), int64), stat, errmsg)) return
    ! With size 0 the library writes nothing; the one byte reads as "".
    allocate (buffer(size + 1))
    buffer(1) = c_null_char
    call before_printing()
    call getStringV2(c_string(prompt), c_loc(buffer), int(size, c_int))
    call flush_c_stdout()
    line = from_c(buffer)
  end function get_string_v2_64

  function get_string_v2_32(prompt, size, stat, errmsg) result(line)
    character(*), intent(in) :: prompt
    integer(int32), intent(in) :: size
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    character(:), allocatable :: line
    line = get_string_v2_64(prompt, int(size, int64), stat, errmsg)
  end function get_string_v2_32

  integer(c_int) function get_array_of_ints_64(values, max, stat, errmsg) &
    result(count)
    integer(c_int), intent(inout), contiguous, target :: values(:)
    integer(int64), intent(in) :: max
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    count = 0
    if (.not. within("get_array_of_ints max", max, 0_int64, &
                     min(size(values, kind=int64), int(huge(0_c_int), int64)), &
                     stat, errmsg)) return
    call before_printing()
    if (size(values) > 0) then
      count = getArrayOfInts(c_loc(values), int(max, c_int))
    else
      count = getArrayOfInts(c_null_ptr, 0_c_int)
    end if
    call flush_c_stdout()
  end function get_array_of_ints_64

  integer(c_int) function get_array_of_ints_32(values, max, stat, errmsg) &
    result(count)
    integer(c_int), intent(inout), contiguous, target :: values(:)
    integer(int32), intent(in), optional :: max
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    if (present(max)) then
      count = get_array_of_ints_64(values, int(max, int64), stat, errmsg)
    else
      count = get_array_of_ints_64(values, size(values, kind=int64), stat, &
                                   errmsg)
    end if
  end function get_array_of_ints_32

  !> Reads an operator and two fractions into e; the fields the input does
  !> not reach keep their values. 0 on 'q', 'Q' or end of input, else 1.
  integer(c_int) function get_expression_v1(e)
    type(expression), intent(inout), target :: e
    call before_printing()
    get_expression_v1 = getExpressionV1(c_loc(e%op), c_loc(e%num1), &
                                        c_loc(e%den1), c_loc(e%num2), &
                                        c_loc(e%den2))
    call flush_c_stdout()
  end function get_expression_v1

  !> The same, returned as a record: the fields not read are 0, and op is
  !> achar(255) at end of input.
  type(expression) function get_expression_v2()
    call before_printing()
    get_expression_v2 = getExpressionV2()
    call flush_c_stdout()
  end function get_expression_v2

  !> -1, 0 or 1 as a is less than, equal to or greater than b.
  integer(c_int) function comp_int_inc(a, b)
    integer(c_int), intent(in), target :: a, b
    comp_int_inc = compIntInc(c_loc(a), c_loc(b))
  end function comp_int_inc

  !> The negation of comp_int_inc.
  integer(c_int) function comp_int_dec(a, b)
    integer(c_int), intent(in), target :: a, b
    comp_int_dec = compIntDec(c_loc(a), c_loc(b))
  end function comp_int_dec

  !> The sign of strcmp of a and b (bytes unsigned, each string up to a
  !> first NUL); trailing blanks count, as in C.
  integer(c_int) function compare4_inc(a, b)
    character(*), intent(in) :: a, b
    character(kind=c_char, len=len(a) + 1), target :: ca
    character(kind=c_char, len=len(b) + 1), target :: cb
    ca = c_string(a)
    cb = c_string(b)
    compare4_inc = compare4inc(c_loc(ca), c_loc(cb))
  end function compare4_inc

  !> The negation of compare4_inc.
  integer(c_int) function compare4_dec(a, b)
    character(*), intent(in) :: a, b
    character(kind=c_char, len=len(a) + 1), target :: ca
    character(kind=c_char, len=len(b) + 1), target :: cb
    ca = c_string(a)
    cb = c_string(b)
    compare4_dec = compare4dec(c_loc(ca), c_loc(cb))
  end function compare4_dec

  ! The count of an int sort, checked; -1 when refused.
  integer(c_int) function sort_count(what, values, count, stat, errmsg)
    character(*), intent(in) :: what
    integer(c_int), intent(in) :: values(:)
    integer(int64), intent(in), optional :: count
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    integer(int64) :: n
    n = size(values, kind=int64)
    if (present(count)) n = count
    sort_count = -1
    if (within(what//" count", n, 0_int64, &
               min(size(values, kind=int64), int(huge(0_c_int), int64)), &
               stat, errmsg)) sort_count = int(n, c_int)
  end function sort_count

  subroutine sort_int_array_inc_64(values, count, stat, errmsg)
    integer(c_int), intent(inout), contiguous, target :: values(:)
    integer(int64), intent(in) :: count
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    integer(c_int) :: n
    n = sort_count("sort_int_array_inc", values, count, stat, errmsg)
    if (n > 0) call sortIntArrayInc(c_loc(values), n)
  end subroutine sort_int_array_inc_64

  subroutine sort_int_array_inc_32(values, count, stat, errmsg)
    integer(c_int), intent(inout), contiguous, target :: values(:)
    integer(int32), intent(in), optional :: count
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    if (present(count)) then
      call sort_int_array_inc_64(values, int(count, int64), stat, errmsg)
    else
      call sort_int_array_inc_64(values, size(values, kind=int64), stat, errmsg)
    end if
  end subroutine sort_int_array_inc_32

  subroutine sort_int_array_dec_64(values, count, stat, errmsg)
    integer(c_int), intent(inout), contiguous, target :: values(:)
    integer(int64), intent(in) :: count
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    integer(c_int) :: n
    n = sort_count("sort_int_array_dec", values, count, stat, errmsg)
    if (n > 0) call sortIntArrayDec(c_loc(values), n)
  end subroutine sort_int_array_dec_64

  subroutine sort_int_array_dec_32(values, count, stat, errmsg)
    integer(c_int), intent(inout), contiguous, target :: values(:)
    integer(int32), intent(in), optional :: count
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    if (present(count)) then
      call sort_int_array_dec_64(values, int(count, int64), stat, errmsg)
    else
      call sort_int_array_dec_64(values, size(values, kind=int64), stat, errmsg)
    end if
  end subroutine sort_int_array_dec_32

  ! Sorts rows through a C table of rows of len(rows) + 1 bytes, each row
  ! without its trailing blanks and with a NUL; then blank-pads them back.
  subroutine sort_rows(rows, descending, stat, errmsg)
    character(*), intent(inout) :: rows(:)
    logical, intent(in) :: descending
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    character(kind=c_char), allocatable, target :: table(:, :)
    type(c_ptr) :: start
    integer(int64) :: width, i, j
    width = len(rows, kind=int64) + 1
    if (.not. within("sort_string_array rows", size(rows, kind=int64), &
                     0_int64, int(huge(0_c_int), int64), stat, errmsg)) return
    if (.not. within("sort_string_array width", width, 1_int64, &
                     int(huge(0_c_int), int64), stat, errmsg)) return
    allocate (table(width, size(rows)))
    table = c_null_char
    do j = 1, size(rows)
      do i = 1, len_trim(rows(j))
        table(i, j) = rows(j) (i:i)
      end do
    end do
    ! c_loc takes no array of size zero; with no rows C reads none.
    if (size(rows) > 0) then
      start = c_loc(table)
    else
      start = c_null_ptr
    end if
    call before_printing()
    if (descending) then
      call sortStringArrayDec(start, int(size(rows), c_int), int(width, c_int))
    else
      call sortStringArrayInc(start, int(size(rows), c_int), int(width, c_int))
    end if
    call flush_c_stdout()
    do j = 1, size(rows)
      rows(j) = ""
      do i = 1, width - 1
        if (table(i, j) == c_null_char) exit
        rows(j) (i:i) = table(i, j)
      end do
    end do
  end subroutine sort_rows

  !> Sorts rows ascending as C strings (their trailing blanks dropped), then
  !> prints "incremental_sort completed".
  subroutine sort_string_array_inc(rows, stat, errmsg)
    character(*), intent(inout) :: rows(:)
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    call sort_rows(rows, .false., stat, errmsg)
  end subroutine sort_string_array_inc

  !> The same, descending; prints "decremental_sort completed ".
  subroutine sort_string_array_dec(rows, stat, errmsg)
    character(*), intent(inout) :: rows(:)
    integer, intent(out), optional :: stat
    character(*), intent(inout), optional :: errmsg
    call sort_rows(rows, .true., stat, errmsg)
  end subroutine sort_string_array_dec
end module plorn
