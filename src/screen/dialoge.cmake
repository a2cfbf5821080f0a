# The ordinary windows beside the skinned screen: file dialogs, pop-up menus, the rename
# dialog, the help window and its page window and the progress window.
target_sources(zelo_screen PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/dialoge.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/hilfe_seite.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/menues.cpp"
)
