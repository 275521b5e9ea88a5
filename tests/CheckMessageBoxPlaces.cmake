cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
# The Qt-free core shows a message box only in the routines that report to the user
# themselves: the file operations, the profile and path routines, the frame's start and end,
# the search dialog's date check, and LoadMessage. The steps below them (the reader, the mail
# export, the text search) hand their errors up as values. Run with -DSOURCE_DIR=<repo>.
set(rooms platform util cabinet filelist fileops viewer shell mail)
# The files that may call a box, each with the number of calls it makes (-1: any number).
set(allowed
  util/IniRegistration.cpp -1
  util/PathHelpers.cpp -1
  cabinet/MessageFile.cpp 1
  filelist/FileList.cpp -1
  filelist/SearchDateBoxes.cpp -1
  fileops/CopyMove.cpp -1
  fileops/Delete.cpp -1
  fileops/Export.cpp -1
  fileops/FileOpSupport.cpp -1
  fileops/NameRules.cpp -1
  fileops/Rename.cpp -1
  shell/FrameSession.cpp -1)

# Window-side files whose names do not say so: the IMAP account's panel and its upload runner
# belong to the mail room's windows library.
set(windows mail/ImapAccountPanel.cpp mail/ImapUploadRunner.cpp)

set(failures "")
foreach(room IN LISTS rooms)
  file(GLOB files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/${room}/*.cpp ${SOURCE_DIR}/src/${room}/*.h)
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    # The windows and the interface itself.
    if(name MATCHES "Form\\.(cpp|h)$" OR name MATCHES "^Qt" OR file MATCHES "^platform/MessageBoxes\\." OR file IN_LIST windows)
      continue()
    endif()
    # A call of a box; the boxes themselves may be passed anywhere (they belong to the run).
    file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "MsgBox(WithDetail)?\\(|[Bb]oxes[_()]*\\.Ask\\(")
    list(LENGTH lines found)
    if(found EQUAL 0)
      continue()
    endif()
    list(FIND allowed ${file} at)
    if(at EQUAL -1)
      list(APPEND failures "${file}: shows a message box, but its errors should go up as values:\n  ${lines}")
      continue()
    endif()
    math(EXPR at "${at} + 1")
    list(GET allowed ${at} limit)
    if(NOT limit EQUAL -1 AND NOT found EQUAL limit)
      list(APPEND failures "${file}: ${found} message-box lines, ${limit} expected:\n  ${lines}")
    endif()
  endforeach()
endforeach()

if(failures)
  string(REPLACE ";" "\n" text "${failures}")
  message(FATAL_ERROR "${text}")
endif()
