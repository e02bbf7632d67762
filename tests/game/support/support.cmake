# Shared helpers of the game suites (the fixture header).
function(courier_game_test_support target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/support)
endfunction()
