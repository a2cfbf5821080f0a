# The screen framework: page file, pictures, drawing and fades, scenes, input, commands,
# status texts and the skinned message box. Qt above the plain readers.
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)
target_sources(zelo_screen PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/seiten_datei.cpp"
)
target_link_libraries(zelo_screen PUBLIC Qt6::Gui Qt6::Widgets)
