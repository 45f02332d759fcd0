# cmake -DFOLDER=<folder> -P empty_table.cmake
#
# Puts an empty high-score table, ten entries of 0 with empty names, into the
# folder when it has none, so that the first start from the source tree does
# not begin with "File not found.". A table that is there, whatever it holds
# (a link too, even a broken one), is never touched.
if(NOT FOLDER)
  message(FATAL_ERROR "FOLDER is not set")
endif()
set(table "${FOLDER}/highscor.es")
if(NOT EXISTS "${table}" AND NOT IS_SYMLINK "${table}")
  string(REPEAT "0 \r\n" 10 empty)
  file(WRITE "${table}" "${empty}")
endif()
