# Writes FILE as the build and the installation write the machine file, for
# the installation folder named in the environment's RAVELLE_FOLDER (so that
# any bytes reach the writer as they are). Run by install_tests.
include(${ROOT}/cmake/RavelleMachineFile.cmake)
ravelle_write_machine_file("${FILE}" "$ENV{RAVELLE_FOLDER}")
