# The runner game's scene and templates.
target_sources(sk_content PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/runner_figure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_track.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_scenery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_shop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_challenges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_feedback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_scene.cpp
)
