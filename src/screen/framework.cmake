# The screen framework: page file, pictures, drawing and fades, scenes, input, commands,
# status texts, the quick help box and the skinned message box. Qt above the plain readers.
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)
target_sources(zelo_screen PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/seiten_datei.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/bild_speicher.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/bild_vorlauf.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/zeichenflaeche.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/blenden.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/szenen.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/eingabe.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/befehle.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/bildschirm_teil.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/textanzeige.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/meldung_box.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/hilfe_anzeige.cpp"
)
target_link_libraries(zelo_screen PUBLIC Qt6::Gui Qt6::Widgets)
