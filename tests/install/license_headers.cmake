# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file names its license in its first lines, so a file copied out of the
# tree still says under what terms. Run with -DSOURCE_DIR=<the source tree>.
set(tag "SPDX-License-Identifier: GPL-3.0-or-later")
set(missing "")
foreach(folder app bench channels cmake fuzz guide lang library logos net platform player skin tests tools)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cmake"
       "${SOURCE_DIR}/${folder}/CMakeLists.txt")
  foreach(file ${files})
    file(STRINGS "${file}" head LIMIT_COUNT 2)
    if(NOT head MATCHES "${tag}")
      list(APPEND missing "${file}")
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "Without \"${tag}\" in their first lines:\n  ${text}")
endif()
