# The archery duel's content: its scenes, templates and tuning (included by content/).
target_sources(sk_content PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/archery_scenes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/anims.cpp
  ${CMAKE_CURRENT_LIST_DIR}/archers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/figures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hud.cpp
  ${CMAKE_CURRENT_LIST_DIR}/looks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mission_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themes.cpp
)
