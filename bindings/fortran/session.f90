! The session host: calls each of libplorn's functions once, in a fixed
! order, and prints what each returned. The module plorn writes out
! Fortran's output before each call that prints and C's after it, so the
! program's lines and the library's prompts keep their order.
program session
  use, intrinsic :: iso_c_binding, only: c_int, c_float
  use plorn
  implicit none
  integer(c_int) :: values(5), count, status
  type(expression) :: e, e1
  character(8) :: rows(4)
  character(:), allocatable :: line
  real(c_float) :: ratio
  integer(c_int) :: number
  character :: answer
  character(32) :: text

  count = get_array_of_ints(values)
  count = max(count, 0)
  call sort_int_array_inc(values, count)
  call sort_int_array_dec(values, count)
  write (*, '(a,*(1x,i0))') "sorted:", values(:count)

  e = get_expression_v2()
  write (*, '(a,a,1x,i0,"/",i0,1x,i0,"/",i0)') "expression: ", e%op, &
    e%num1, e%den1, e%num2, e%den2

  status = get_expression_v1(e1)
  write (*, '(a,i0,1x,a,1x,i0,"/",i0,1x,i0,"/",i0)') "expression1: ", &
    status, e1%op, e1%num1, e1%den1, e1%num2, e1%den2

  ! Each result is taken before the statement that prints it: a function
  ! that prints, called inside a write to the same unit, would be I/O
  ! within I/O, which Fortran forbids.
  line = get_string_v2("Name: ", 12)
  write (*, '(3a)') "name: [", line, "]"
  line = get_string_v1("Word: ")
  write (*, '(3a)') "word: [", line, "]"
  ratio = get_float("Ratio: ")
  ! f0.2 would drop the zero of 0.50; a wide field keeps it.
  write (text, '(f32.2)') ratio
  write (*, '(2a)') "ratio: ", trim(adjustl(text))
  number = get_int("Number: ")
  write (*, '(a,i0)') "number: ", number
  answer = get_char("Continue? ")
  write (*, '(2a)') "char: ", answer

  rows = [character(8) :: "pear", "apple", "fig", "banana"]
  call sort_string_array_inc(rows)
  write (*, '(a,*(1x,a))') "rows:", (trim(rows(count)), count=1, size(rows))
  call sort_string_array_dec(rows)
  write (*, '(a,*(1x,a))') "rows:", (trim(rows(count)), count=1, size(rows))

  write (*, '(a,4(1x,a))') "compare:", sign_of(comp_int_inc(1, 2)), &
    sign_of(comp_int_dec(1, 2)), sign_of(compare4_inc("apple", "apricot")), &
    sign_of(compare4_dec("apple", "apricot"))

  status = get_expression_v1(e1)
  write (*, '(a,i0)') "quit: ", status

contains

  character function sign_of(value)
    integer(c_int), intent(in) :: value
    if (value < 0) then
      sign_of = "<"
    else if (value > 0) then
      sign_of = ">"
    else
      sign_of = "="
    end if
  end function sign_of
end program session
