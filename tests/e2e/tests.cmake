# End-to-end tests: the built game in a real window on a private Xvfb,
# played through xdotool. Each test case is its own CTest test so that one
# failure does not hide the others; each starts and stops its own X server
# and runs in a network namespace of its own, so the test score server on
# port 80 of the loopback never meets another.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Registers each case (module.Class.test) as the CTest test e2e.Class.test,
# run by run_e2e.py in a network namespace of its own; PRIVATE_MOUNTS puts
# it in a mount namespace of its own as well.
function(vexolan_add_e2e_cases)
  cmake_parse_arguments(PARSE_ARGV 0 arg "PRIVATE_MOUNTS" "" "")
  set(private_mounts)
  if(arg_PRIVATE_MOUNTS)
    set(private_mounts unshare --mount --propagation private)
  endif()
  foreach(case IN LISTS arg_UNPARSED_ARGUMENTS)
    string(REGEX REPLACE "^[^.]+[.]" "" name ${case})
    add_test(NAME e2e.${name}
      COMMAND ${private_mounts} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/private_network.sh
        ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_e2e.py
        --game $<TARGET_FILE:vexolan> --assets ${VEXOLAN_GAME_DIR} --helper $<TARGET_FILE:x11_helper>
        --reference-box $<TARGET_FILE:reference_box> --edit-reader $<TARGET_FILE:edit_reader>
        ${case}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 180)
  endforeach()
endfunction()

if(TARGET vexolan AND TARGET x11_helper)
  add_executable(reference_box ${CMAKE_CURRENT_LIST_DIR}/reference_box.cpp)
  target_link_libraries(reference_box PRIVATE Qt6::Widgets)
  # edit_reader reads the MPF edit's figure from a screenshot.
  add_executable(edit_reader ${CMAKE_CURRENT_LIST_DIR}/edit_reader.cpp)
  target_link_libraries(edit_reader PRIVATE vexolan_ui)

  # Cases as module.Class.test; the CTest name leaves out the module.
  set(vexolan_e2e_cases
    cases_window.WindowTest.test_WindowMapsWithCaptionAndFixedClientArea
    cases_window.WindowTest.test_MenuShowsAtStartAndTheFieldStandsStill
    cases_window.WindowTest.test_EnterStartsAGameThatMovesFromFrameToFrame
    cases_window.PlayTest.test_ArrowKeysMoveTheShip
    cases_window.PlayTest.test_PFreezesThePictureAndPAgainResumes
    cases_window.PlayTest.test_HoldingKEndsTheGameAndTheMenuReturns
    cases_highscores.HighscoreTest.test_NewScoreEntersTableIsSubmittedAndSavedOnClose
    cases_highscores.MissingFileTest.test_MissingHighscoreFileShowsFileNotFoundAndTheGameStillPlays)
  # Keys held while another program's window has the focus.
  list(APPEND vexolan_e2e_cases
    cases_focus.InactiveFireTest.test_HeldCtrlKeepsFiringWhileAnotherWindowHasTheFocus
    cases_focus.ActivationTest.test_PHeldWhileTheGameWindowIsActivatedPausesOnce
    cases_focus.ActivationTest.test_ArrowHeldAcrossActivationMovesTheShip
    cases_focus.ActivationTest.test_ArrowLetGoWhileInactiveIsUpOnReturn)
  # Broken sound files against a private sound server.
  list(APPEND vexolan_e2e_cases
    cases_sound.BrokenSoundTest.test_SoundCutShortDoesNotKeepTheGameRunning
    cases_sound.BrokenSoundTest.test_SoundClaiming4GBDoesNotKeepTheGameRunning)
  # The score server's settings: the host a name or an address, the suffix as the README writes it.
  list(APPEND vexolan_e2e_cases
    cases_upload.TabAfterTheHostTest.test_HostWithATabGivesTheBoxAndNoConnection
    cases_upload.Ipv6HostTest.test_Ipv6HostInBracketsConnectsAndGoesOutBracketed
    cases_upload.ReadmeSuffixTest.test_SuffixWrittenAsTheReadmeSaysSignsTheRequest)
  # The real game against the real score server, its board in headless Chromium.
  if(TARGET vexolan-scores)
    list(APPEND vexolan_e2e_cases
      cases_scores.ScoreServerTest.test_AScoreThatEntersTheTableReachesTheServerAndShowsOnTheBoard)
  endif()
  # What the start waits for.
  list(APPEND vexolan_e2e_cases
    cases_startup.StartTest.test_WindowShowsAndClosesWhileTheSoundServerDoesNotAnswer
    cases_startup.StartTest.test_WindowIconIsSetOnceTheWindowShows)
  # Game controllers: the program on a machine without any.
  list(APPEND vexolan_e2e_cases
    cases_gamepad.NoPadTest.test_WithoutPadsTheGamePrintsNothingAndStopsOnSigterm)
  # The window behind its boxes, a game that keeps failing, closing under a
  # box, and the window's surface (gauge, help text, NEW GAME button).
  list(APPEND vexolan_e2e_cases
    cases_boxes.UploadErrorBoxTest.test_GameMovesBehindTheUploadErrorBoxAndTheMeanStaysNearTen
    cases_boxes.MpfMessageTest.test_GameMovesBehindTheMpfMessageAndTheMeanFallsWhileItIsOpen
    cases_boxes.FailingSpriteTest.test_MissingPlayerShotSpriteOneBoxThenTheMenuAndTheWindowCloses
    cases_boxes.FailingSpriteTest.test_MissingEnemyShotSpriteOneBoxThenTheMenuAndTheWindowCloses
    cases_boxes.CloseUnderBoxTest.test_WindowManagerCloseWhileABoxIsOpenSavesAndEnds
    cases_surface.GaugeTest.test_GaugeKeepsItsColoursInASecondGameAfterKEndedTheFirst
    cases_surface.HelpTest.test_AllEightHelpLinesShowWholeInsideTheirBox
    cases_surface.NewGameButtonTest.test_HoverShowsAThinEdgeAndThePlayfieldStaysBehindTheCaption)
  # A new topic: a list(APPEND vexolan_e2e_cases ...) block of its own above this line.
  vexolan_add_e2e_cases(${vexolan_e2e_cases})

  # The high-score table's and the names' cases; they run in a mount
  # namespace of their own, so that one of them can mount a tiny tmpfs
  # without cleaning up.
  set(vexolan_e2e_table_cases
    cases_table.FullDiskTest.test_FullDiskAtCloseKeepsTheOldTableAndShowsTheBox
    cases_table.UnreadTableTest.test_TableThePlayerMayNotReadIsKeptAsBad
    cases_table.UnreadTableTest.test_OldMacintoshLineEndsAreKeptAsBadNotOverwritten
    cases_table.UnreadTableTest.test_NamedPipeInTheTablesPlaceIsRefusedAtOnce
    cases_table.TwoCopiesTest.test_TwoCopiesInOneFolderBothKeepTheirNewEntries
    cases_names.PasteTest.test_PastedLineBreakKeepsOnlyTheFirstLineOfTheName
    cases_names.NamesInAnyLanguageTest.test_SlovakAndEmojiNamesGoOutAsUtf8
    cases_names.SelectedNameTest.test_TypingReplacesTheNameAtTheStartAndAfterEveryGame)
  vexolan_add_e2e_cases(PRIVATE_MOUNTS ${vexolan_e2e_table_cases})
  if(TARGET vexolan-scores)
    set_tests_properties(e2e.test_AScoreThatEntersTheTableReachesTheServerAndShowsOnTheBoard
      PROPERTIES ENVIRONMENT "VEXOLAN_SCORES=$<TARGET_FILE:vexolan-scores>")
  endif()
endif()
