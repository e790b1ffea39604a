# cmake -DSOURCE=PAGE -DOUTPUT=FILE -DVERSION=V -P man_page.cmake: writes the manual page PAGE
# (docs/*.6, whose footer reads "Zelvan") to FILE with the release's version in its footer
# ("Zelvan V"), so that the version stays written in the file VERSION alone.
file(READ "${SOURCE}" page)
set(footer "\"\" \"Zelvan\" \"Games\"")
string(FIND "${page}" "${footer}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SOURCE}: its .TH line has no footer \"Zelvan\" (tools/man/make_man.sh writes it)")
endif()
string(REPLACE "${footer}" "\"\" \"Zelvan ${VERSION}\" \"Games\"" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
