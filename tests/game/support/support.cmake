# Adds the in-memory store to a game test while the engine's preference store is not built yet.
function(courier_game_test_support target)
  if(TARGET ${target} AND NOT EXISTS ${PROJECT_SOURCE_DIR}/engine/core/prefs.cpp)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/support/prefs_fallback.cpp)
  endif()
  if(TARGET ${target})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/support)
  endif()
endfunction()
