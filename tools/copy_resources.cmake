# Copies every file under SRC into DST, keeping the subfolders (resources/rules/x.txt -> DST/rules/x.txt).
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${files})
  get_filename_component(sub ${f} DIRECTORY)
  file(COPY ${SRC}/${f} DESTINATION ${DST}/${sub})
endforeach()
