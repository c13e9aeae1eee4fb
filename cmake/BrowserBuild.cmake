# The browser build (emcmake cmake ...): the engine core with the browser
# backend, the game and the browser host, linked into mergefall.js +
# mergefall.wasm. SQLite, SDL2 and cairo do not exist here: the store lives in
# the browser's storage, drawing and sound go through the page. The web page
# around it is put together by scripts/build-web.sh.

# The settings store reports a failing medium with an exception.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Built for size, over the build type's level: on a slow line the program is
# the largest download before the menu, and it compiles sooner when smaller;
# the frames it draws cost the page no more time than at -O3.
add_compile_options(-Os)
add_link_options(-Os)

file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp engine/backend/browser/*.cpp)
list(REMOVE_ITEM ENGINE_SOURCES
  ${CMAKE_SOURCE_DIR}/engine/SqliteStoreBackend.cpp
  ${CMAKE_SOURCE_DIR}/engine/DamagedFileMover.cpp
  ${CMAKE_SOURCE_DIR}/engine/SettingsStoreFile.cpp
  ${CMAKE_SOURCE_DIR}/engine/ReopeningStoreBackend.cpp
  ${CMAKE_SOURCE_DIR}/engine/WorkerPool.cpp
  ${CMAKE_SOURCE_DIR}/engine/AssetCheck.cpp)
add_library(engine STATIC ${ENGINE_SOURCES})
target_include_directories(engine PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  app/*.cpp shell/*.cpp board/*.cpp play/*.cpp screens/*.cpp services/*.cpp plugins/*.cpp)
add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC engine)

file(GLOB BROWSER_HOST_SOURCES CONFIGURE_DEPENDS host/browser/*.cpp)
# The desktop's overlays: demo advertisements, the exit prompt, the review
# card and the unsaved-changes notice, with the input routing in front of the
# game; the built-in player for the page's automation.
add_executable(mergefall ${BROWSER_HOST_SOURCES} host/StateDump.cpp host/AdOverlay.cpp host/AdsServing.cpp
  host/DemoPictures.cpp host/DemoPlayer.cpp host/ExitPrompt.cpp host/InputRouter.cpp host/KeyboardPlay.cpp
  host/PadMapping.cpp host/OverlayCard.cpp host/OverlayDrawing.cpp host/ReviewCard.cpp host/ScreenLookup.cpp
  host/UnsavedNotice.cpp)
target_link_libraries(mergefall PRIVATE game)
set(MERGEFALL_WEB_JS
  ${CMAKE_SOURCE_DIR}/engine/backend/browser/browser_backend.js
  ${CMAKE_SOURCE_DIR}/host/browser/browser_host.js)
set_target_properties(mergefall PROPERTIES SUFFIX ".js" LINK_DEPENDS "${MERGEFALL_WEB_JS}")
target_link_options(mergefall PRIVATE
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/engine/backend/browser/browser_backend.js"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/host/browser/browser_host.js"
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXIT_RUNTIME=0)
