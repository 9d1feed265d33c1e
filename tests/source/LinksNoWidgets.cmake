# cmake -Dlibrary=NAME -Dlinks=LIST -P LinksNoWidgets.cmake: fails when a widget library or
# one of our window libraries is in what `library` links.
set(found "")
foreach(link IN LISTS links)
  if(link MATCHES "^Qt[0-9]*::(Widgets|OpenGLWidgets|PrintSupport)$" OR link MATCHES "^deskly_.*_ui$"
     OR link MATCHES "^deskly_(platform_shell|skin|skin_base|board)$")
    list(APPEND found ${link})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${library} links ${found} (all it links: ${links})")
endif()
message(STATUS "${library} links: ${links}")
