# End-to-end tests: the built game in a real window on a private Xvfb,
# played through xdotool. Each test case is its own CTest test so that one
# failure does not hide the others; each starts and stops its own X server
# and runs in a network namespace of its own, so the test score server on
# port 80 of the loopback never meets another.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

if(TARGET vexolan AND TARGET x11_helper)
  add_executable(reference_box ${CMAKE_CURRENT_LIST_DIR}/reference_box.cpp)
  target_link_libraries(reference_box PRIVATE Qt6::Widgets)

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
  foreach(case IN LISTS vexolan_e2e_cases)
    string(REGEX REPLACE "^[^.]+[.]" "" name ${case})
    add_test(NAME e2e.${name}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/private_network.sh
        ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_e2e.py
        --game $<TARGET_FILE:vexolan> --assets ${VEXOLAN_GAME_DIR} --helper $<TARGET_FILE:x11_helper>
        --reference-box $<TARGET_FILE:reference_box>
        ${case}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 180)
  endforeach()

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
  foreach(case IN LISTS vexolan_e2e_table_cases)
    string(REGEX REPLACE "^[^.]+[.]" "" name ${case})
    add_test(NAME e2e.${name}
      COMMAND unshare --mount --propagation private ${CMAKE_CURRENT_LIST_DIR}/private_network.sh
        ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_e2e.py
        --game $<TARGET_FILE:vexolan> --assets ${VEXOLAN_GAME_DIR} --helper $<TARGET_FILE:x11_helper>
        --reference-box $<TARGET_FILE:reference_box>
        ${case}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 180)
  endforeach()
  if(TARGET vexolan-scores)
    set_tests_properties(e2e.test_AScoreThatEntersTheTableReachesTheServerAndShowsOnTheBoard
      PROPERTIES ENVIRONMENT "VEXOLAN_SCORES=$<TARGET_FILE:vexolan-scores>")
  endif()
endif()
