# One help page: the source with {PRODUCT} replaced by the edition's title.
#   cmake -DQUELLE=help.html -DZIEL=Page.html -DTITEL="Title" -P seite.cmake
if(NOT QUELLE OR NOT ZIEL OR NOT TITEL)
  message(FATAL_ERROR "seite.cmake needs QUELLE, ZIEL and TITEL")
endif()
file(READ "${QUELLE}" text)
string(REPLACE "{PRODUCT}" "${TITEL}" text "${text}")
# Written beside the page and renamed, so a stopped build leaves no half page.
file(WRITE "${ZIEL}.neu" "${text}")
file(RENAME "${ZIEL}.neu" "${ZIEL}")
