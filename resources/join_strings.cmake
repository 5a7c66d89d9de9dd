# Writes OUT as the language file OWN with the file SHARED after it:
#   cmake -DOUT=<file> -DOWN=<file> -DSHARED=<file> -P join_strings.cmake
file(READ ${OWN} own)
file(READ ${SHARED} shared)
file(WRITE ${OUT} "${own}${shared}")
