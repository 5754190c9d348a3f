# plorn_epoch_of_date(<YYYY-MM-DD> <out-var>): the seconds from 1970-01-01
# to that day at midnight UTC, by Howard Hinnant's days_from_civil, in
# CMake's integer arithmetic. Used for the time the packages carry.
function(plorn_epoch_of_date date var)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "not a date of the form YYYY-MM-DD: '${date}'")
    endif()
    # Leading zeros would read as octal in no case, but strip them anyway.
    math(EXPR month "1${CMAKE_MATCH_2} - 100")
    math(EXPR day "1${CMAKE_MATCH_3} - 100")
    set(year ${CMAKE_MATCH_1})
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR yoe "${year} - ${era} * 400")
    math(EXPR mp "(${month} + 9) % 12")
    math(EXPR doy "(153 * ${mp} + 2) / 5 + ${day} - 1")
    math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
    math(EXPR epoch "(${era} * 146097 + ${doe} - 719468) * 86400")
    set(${var} "${epoch}" PARENT_SCOPE)
endfunction()
