# Writes OUT as the language file OWN, then the file SHARED, then the one
# text of the file TEXT (its line that is no "#" comment) under the id
# TEXT_ID:
#   cmake -DOUT=<file> -DOWN=<file> -DSHARED=<file> -DTEXT=<file> -DTEXT_ID=<id> -P join_strings.cmake
file(READ ${OWN} own)
file(READ ${SHARED} shared)
file(STRINGS ${TEXT} text ENCODING UTF-8 REGEX "^[^#]")
list(LENGTH text lines)
if(NOT lines EQUAL 1 OR NOT TEXT_ID MATCHES "^[0-9]+$")
  message(FATAL_ERROR "${TEXT}: one line of text (no ';') under a number (TEXT_ID '${TEXT_ID}') expected")
endif()
file(WRITE ${OUT} "${own}${shared}${TEXT_ID}\t${text}\n")
