! The Fortran binding's tests, over the module the dynamic linker finds
! (LD_LIBRARY_PATH: the asan build's makes an overrun fail the run). Cases
! that read run this program again as a child, told by its first argument
! what to call, with standard input and output on files, so that no test
! waits on a terminal. Ends with the line "N passed, N failed".
program plorn_test
  use, intrinsic :: iso_c_binding, only: c_int
  use, intrinsic :: iso_fortran_env, only: int64, error_unit
  ! Every export's checked counterpart: a missing one fails to compile.
  include "plorn_checked.inc"
  use plorn, only: expression, plorn_error, word_capacity
  implicit none
  integer :: passed = 0, failed = 0
  character(4096) :: argument
  integer(int64), parameter :: above_int = int(huge(0_c_int), int64) + 1

  if (command_argument_count() > 0) then
    call get_command_argument(1, argument)
    call child(trim(argument))
    stop
  end if
  call misuse_would_overrun()
  call arguments_out_of_range()
  call refused_without_stat_stops()
  call comparators_and_sorts()
  call readers()
  write (*, '(i0," passed, ",i0," failed")') passed, failed
  if (failed > 0) stop 1

contains

  subroutine check(ok, what)
    logical, intent(in) :: ok
    character(*), intent(in) :: what
    if (ok) then
      passed = passed + 1
    else
      failed = failed + 1
      write (error_unit, '(2a)') "FAILED: ", what
    end if
  end subroutine check

  ! stat must say refused, and errmsg name the argument.
  subroutine refused(stat, errmsg, part, what)
    integer, intent(in) :: stat
    character(*), intent(in) :: errmsg, part, what
    call check(stat == plorn_error .and. index(errmsg, part) > 0, &
               what//" (stat and '"//trim(errmsg)//"')")
  end subroutine refused

  ! Each case would make the library write or read past the array it is
  ! given: a count larger than the array, or one that becomes so when cut
  ! to a C int.
  subroutine misuse_would_overrun()
    integer(c_int), allocatable :: values(:)
    integer(c_int) :: n
    integer :: stat
    character(200) :: errmsg
    allocate (values(5))
    values = [5, 4, 3, 2, 1]
    errmsg = ""
    n = get_array_of_ints(values, 6, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "max 6 is outside 0 to 5", "get_array_of_ints max above size")
    errmsg = ""
    n = get_array_of_ints(values, 2_int64**32 + 6, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "max 4294967302", "get_array_of_ints max cut to 6")
    errmsg = ""
    n = get_array_of_ints(values(2:4), 4, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "outside 0 to 3", "get_array_of_ints max above a section")
    errmsg = ""
    call sort_int_array_inc(values, 6, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "count 6", "sort_int_array_inc count above size")
    errmsg = ""
    call sort_int_array_dec(values, 2_int64**32 + 6, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "count 4294967302", "sort_int_array_dec count cut to 6")
    errmsg = ""
    call sort_int_array_inc(values(1:2), 3, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "outside 0 to 2", "sort_int_array_inc count above a section")
    call check(all(values == [5, 4, 3, 2, 1]), "refused sorts leave the values")
  end subroutine misuse_would_overrun

  ! Refused too, though C would only have done something else than asked.
  subroutine arguments_out_of_range()
    integer(c_int) :: values(3), n
    integer :: stat
    character(200) :: errmsg
    character(:), allocatable :: line
    character(len=huge(0)) :: wide(0)
    character(len=0), allocatable :: many(:)
    line = get_string_v2("", -1, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "size -1", "get_string_v2 negative size")
    line = get_string_v2("", above_int, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "size 2147483648", "get_string_v2 size above a C int")
    line = get_string_v2("", 200 - 2_int64**32, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "size -4294967096", "get_string_v2 size cut to 200")
    n = get_array_of_ints(values, -1, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "max -1", "get_array_of_ints negative max")
    call sort_int_array_dec(values, -1, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "count -1", "sort_int_array_dec negative count")
    call sort_string_array_inc(wide, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "width 2147483648", "rows too wide for a C int")
    allocate (many(above_int))
    call sort_string_array_dec(many, stat=stat, errmsg=errmsg)
    call refused(stat, errmsg, "rows 2147483648", "more rows than a C int counts")
  end subroutine arguments_out_of_range

  ! Runs this program as a child with input, and returns what it printed.
  function run_child(mode, input) result(output)
    character(*), intent(in) :: mode, input
    character(:), allocatable :: output
    character(4096) :: self
    integer :: unit, size, status
    call get_command_argument(0, self)
    open (newunit=unit, file="child.input", access="stream", &
          status="replace", form="unformatted")
    write (unit) input
    close (unit)
    call execute_command_line(trim(self)//" '"//mode//"'"// &
                              " < child.input > child.output 2> child.errors", &
                              exitstat=status)
    open (newunit=unit, file="child.output", access="stream", &
          status="old", form="unformatted")
    inquire (unit, size=size)
    allocate (character(size) :: output)
    if (size > 0) read (unit) output
    close (unit)
    if (status /= 0) output = output//"[exit status nonzero]"
  end function run_child

  function errors_of_child() result(errors)
    character(:), allocatable :: errors
    integer :: unit, size
    open (newunit=unit, file="child.errors", access="stream", &
          status="old", form="unformatted")
    inquire (unit, size=size)
    allocate (character(size) :: errors)
    if (size > 0) read (unit) errors
    close (unit)
  end function errors_of_child

  subroutine expect(mode, input, want)
    character(*), intent(in) :: mode, input, want
    character(:), allocatable :: got
    got = run_child(mode, input)
    call check(got == want, mode//": got '"//got//"', want '"//want//"'")
  end subroutine expect

  subroutine refused_without_stat_stops()
    character(:), allocatable :: got
    character(:), allocatable :: errors
    got = run_child("stop", "")
    errors = errors_of_child()
    call check(index(got, "[exit status nonzero]") > 0 .and. &
               index(errors, "libplorn: sort_int_array_inc count 9 is outside 0 to 2") > 0, &
               "a refusal without stat stops the program: "//got//errors)
  end subroutine refused_without_stat_stops

  character function sign_of(value)
    integer(c_int), intent(in) :: value
    sign_of = merge("<", merge(">", "=", value > 0), value < 0)
  end function sign_of

  subroutine comparators_and_sorts()
    integer(c_int) :: values(5)
    integer(c_int), parameter :: lowest = -huge(0_c_int) - 1
    integer(c_int) :: got(4)
    got = [comp_int_inc(lowest, huge(0_c_int)), comp_int_inc(huge(0_c_int), lowest), &
           comp_int_inc(-7, -7), comp_int_dec(lowest, huge(0_c_int))]
    call check(all(got == [-1, 1, 0, 1]), "comp_int_inc and comp_int_dec at the extremes")
    got = [compare4_inc("apple", "apricot"), compare4_dec("apple", "apricot"), &
           compare4_inc("ab"//achar(0)//"z", "ab"//achar(0)//"a"), &
           compare4_inc(char(233), "z")]
    call check(all(sign(1_c_int, got) == [-1, 1, 1, 1]) .and. got(3) == 0, &
               "compare4: order, negation, a NUL ends a string, bytes unsigned")
    got(1) = compare4_inc("ab ", "ab")
    call check(got(1) > 0, "compare4_inc counts trailing blanks")
    values = [3, lowest, 0, huge(0_c_int), -1]
    call sort_int_array_inc(values, 4)
    call check(all(values == [lowest, 0_c_int, 3_c_int, huge(0_c_int), -1_c_int]), &
               "sort_int_array_inc sorts the first count")
    call sort_int_array_dec(values)
    call check(all(values == [huge(0_c_int), 3_c_int, 0_c_int, -1_c_int, lowest]), &
               "sort_int_array_dec sorts them all")
    values = [1, 2, 3, 4, 5]
    call sort_int_array_dec(values(1:5:2))
    call check(all(values == [5, 2, 3, 4, 1]), "sort_int_array_dec of a strided section")
    call sort_int_array_inc(values(1:0))
    call expect("rows", "", "incremental_sort completed" // new_line("a") // &
                "[|fig|pea|pear]" // new_line("a") // &
                "decremental_sort completed " // new_line("a") // &
                "[pear|pea|fig|]" // new_line("a") // &
                "incremental_sort completed" // new_line("a"))
  end subroutine comparators_and_sorts

  subroutine readers()
    character(600) :: long
    character(300) :: word
    character(24) :: mode
    integer :: i
    integer, parameter :: sizes(6) = [0, 1, 2, 5, 601, 4096]
    long = repeat("x", 600)
    do i = 1, size(sizes)
      write (mode, '("line ",i0)') sizes(i)
      call expect(trim(mode), long//new_line("a"), &
                  "["//long(1:max(0, min(sizes(i) - 1, 600)))//"]"//new_line("a"))
    end do
    word = repeat("w", 300)
    call expect("word", "  "//word//" rest"//new_line("a"), &
                "["//word(1:word_capacity - 1)//"]"//new_line("a"))
    call expect("expression", "+ 3/x"//new_line("a"), &
                "Enter the expression (e.g. + 1/4 2/4) or q (for termination): " // &
                "[1 + 3/6 7/8]"//new_line("a"))
    call expect("char", "", "? [255]"//new_line("a"))
    call expect("order", "12"//new_line("a"), "before > 12 after"//new_line("a"))
  end subroutine readers

  ! What the child runs, by its first argument.
  subroutine child(mode)
    character(*), intent(in) :: mode
    character(6) :: rows(4)
    character(0) :: none(0)
    integer(c_int) :: values(2), n
    type(expression) :: e
    character :: c
    character(:), allocatable :: line
    integer :: size
    if (mode(1:min(5, len(mode))) == "line ") then
      read (mode(6:), *) size
      line = get_string_v2("", size)
      write (*, '(3a)') "[", line, "]"
    else if (mode == "word") then
      line = get_string_v1("")
      write (*, '(3a)') "[", line, "]"
    else if (mode == "expression") then
      e = expression("x", 5, 6, 7, 8)
      n = get_expression_v1(e)
      write (*, '("[",i0,1x,a,1x,i0,"/",i0,1x,i0,"/",i0,"]")') n, e%op, &
        e%num1, e%den1, e%num2, e%den2
    else if (mode == "char") then
      c = get_char("? ")
      write (*, '("[",i0,"]")') ichar(c)
    else if (mode == "order") then
      write (*, '(a)', advance="no") "before "
      n = get_int("> ")
      write (*, '(i0," after")') n
    else if (mode == "rows") then
      rows = [character(6) :: "pear", "", "fig", "pea"]
      call sort_string_array_inc(rows)
      write (*, '("[",a,3("|",a),"]")') (trim(rows(n)), n=1, 4)
      call sort_string_array_dec(rows)
      write (*, '("[",a,3("|",a),"]")') (trim(rows(n)), n=1, 4)
      call sort_string_array_inc(none)
    else if (mode == "stop") then
      call sort_int_array_inc(values, 9)
    end if
  end subroutine child
end program plorn_test
