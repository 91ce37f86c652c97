# The newest release as the release_lines's first entry gives it: its version
# (MORVANE_RELEASE_VERSION, which must be project()'s) and its date, as
# written there (MORVANE_RELEASE_DATE_RFC2822) and as YYYY-MM-DD
# (MORVANE_RELEASE_DATE) for the man pages, the metainfo and the packages'
# time stamps. Included by the project; the scripts that need the date
# before configuring run it alone and get YYYY-MM-DD on standard output:
#   cmake -P cmake/Release.cmake
set(MORVANE_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/changelog.in)
file(STRINGS ${MORVANE_CHANGELOG} release_lines)
set(MORVANE_RELEASE_VERSION "")
set(MORVANE_RELEASE_DATE_RFC2822 "")
foreach(release_line IN LISTS release_lines)
  if(MORVANE_RELEASE_VERSION STREQUAL "" AND release_line MATCHES "^morvane \\(([^)]+)\\) ")
    set(MORVANE_RELEASE_VERSION ${CMAKE_MATCH_1})
  elseif(release_line MATCHES "^ -- .*  ([A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) [0-9:]+ [-+][0-9]+)$")
    set(MORVANE_RELEASE_DATE_RFC2822 "${CMAKE_MATCH_1}")
    set(release_day ${CMAKE_MATCH_2})
    set(release_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND release_months "${CMAKE_MATCH_3}" release_month)
    set(release_year ${CMAKE_MATCH_4})
    break()
  endif()
endforeach()
if(MORVANE_RELEASE_VERSION STREQUAL "" OR MORVANE_RELEASE_DATE_RFC2822 STREQUAL "" OR release_month EQUAL -1)
  message(FATAL_ERROR "${MORVANE_CHANGELOG}: no first entry with a version and a date such as "
                      "\"Tue, 15 Dec 2026 00:00:00 +0000\"")
endif()
math(EXPR release_month "${release_month} + 1")
string(LENGTH "${release_day}" release_length)
if(release_length EQUAL 1)
  set(release_day 0${release_day})
endif()
if(release_month LESS 10)
  set(release_month 0${release_month})
endif()
set(MORVANE_RELEASE_DATE ${release_year}-${release_month}-${release_day})

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${MORVANE_RELEASE_DATE})
endif()
