# Link options of tarrow-solitaire as a page (included by app/CMakeLists.txt in the browser build).
# The resources are not linked in: the page loads them from build/web/ (see web/index.html).
target_sources(tarrow-solitaire PRIVATE ${CMAKE_SOURCE_DIR}/web/page_hooks.cpp)
target_include_directories(tarrow-solitaire PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(tarrow-solitaire PRIVATE
  -O2
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=4194304
  -sFETCH=1
  -sFORCE_FILESYSTEM=1
  -sMAX_WEBGL_VERSION=2
  -sMIN_WEBGL_VERSION=1
  -sEXIT_RUNTIME=0
  -sMODULARIZE=0
  -sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_tarrow_script','_tarrow_picked_file','_tarrow_wake']
  -sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','UTF8ToString','stringToUTF8','lengthBytesUTF8']
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['tarrow_audio_helpers']
  --js-library ${CMAKE_SOURCE_DIR}/web/library.js
  -lidbfs.js
  -lGL)
set_target_properties(tarrow-solitaire PROPERTIES SUFFIX ".js")
