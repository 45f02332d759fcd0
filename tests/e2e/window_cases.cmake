# End-to-end cases of the window behind its boxes, a game that keeps
# failing, closing under a box, and the window's surface (gauge, help text,
# NEW GAME button), run like the others (tests.cmake).
# edit_reader reads the MPF edit's figure from a screenshot.
if(TARGET vexolan AND TARGET x11_helper AND TARGET reference_box)
  add_executable(edit_reader ${CMAKE_CURRENT_LIST_DIR}/edit_reader.cpp)
  target_link_libraries(edit_reader PRIVATE vexolan_ui)
  set(vexolan_e2e_window_cases
    cases_boxes.UploadErrorBoxTest.test_GameMovesBehindTheUploadErrorBoxAndTheMeanStaysNearTen
    cases_boxes.MpfMessageTest.test_GameMovesBehindTheMpfMessageAndTheMeanFallsWhileItIsOpen
    cases_boxes.FailingSpriteTest.test_MissingPlayerShotSpriteOneBoxThenTheMenuAndTheWindowCloses
    cases_boxes.FailingSpriteTest.test_MissingEnemyShotSpriteOneBoxThenTheMenuAndTheWindowCloses
    cases_boxes.CloseUnderBoxTest.test_WindowManagerCloseWhileABoxIsOpenSavesAndEnds
    cases_surface.GaugeTest.test_GaugeKeepsItsColoursInASecondGameAfterKEndedTheFirst
    cases_surface.HelpTest.test_AllEightHelpLinesShowWholeInsideTheirBox
    cases_surface.NewGameButtonTest.test_HoverShowsAThinEdgeAndThePlayfieldStaysBehindTheCaption)
  foreach(case IN LISTS vexolan_e2e_window_cases)
    string(REGEX REPLACE "^[^.]+[.]" "" name ${case})
    add_test(NAME e2e.${name}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/private_network.sh
        ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_e2e.py
        --game $<TARGET_FILE:vexolan> --assets ${VEXOLAN_GAME_DIR} --helper $<TARGET_FILE:x11_helper>
        --reference-box $<TARGET_FILE:reference_box> --edit-reader $<TARGET_FILE:edit_reader>
        ${case}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 180)
  endforeach()
endif()
