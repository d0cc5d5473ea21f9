# Writes PAGE from SOURCE/page.html with the style, the page script and the worker source
# (the module MODULE followed by worker.js), the icon ICON, the version VERSION and the licence
# texts NOTICES (a list of files) inlined, so that the page is one self-contained file.
file(READ ${SOURCE}/page.css STYLE)
file(READ ${SOURCE}/page.js PAGE_SCRIPT)
file(READ ${MODULE} module)
file(READ ${SOURCE}/worker.js worker)
set(WORKER_SCRIPT "${module}\n${worker}")

# Inlined text ends its element at the first closing tag; "<!--" changes how a script is read.
foreach(part STYLE PAGE_SCRIPT WORKER_SCRIPT)
  string(TOLOWER "${${part}}" lower)
  foreach(breaker "</script" "</style" "<!--")
    string(FIND "${lower}" "${breaker}" found)
    if(NOT found EQUAL -1)
      message(FATAL_ERROR "${part} holds \"${breaker}\" and cannot be inlined into the page")
    endif()
  endforeach()
endforeach()

# The window's icon as the favicon, in a data URL inside a double-quoted attribute.
file(READ ${ICON} FAVICON)
string(REPLACE "%" "%25" FAVICON "${FAVICON}")
string(REPLACE "#" "%23" FAVICON "${FAVICON}")
string(REPLACE "\"" "'" FAVICON "${FAVICON}")
string(REPLACE "\n" " " FAVICON "${FAVICON}")

# The licences as text in a <pre>: the page carries its notices itself, also when opened from disk.
set(NOTICES_TEXT "")
foreach(notice IN LISTS NOTICES)
  file(READ ${notice} text)
  string(APPEND NOTICES_TEXT "${text}\n")
endforeach()
string(REPLACE "&" "&amp;" NOTICES_TEXT "${NOTICES_TEXT}")
string(REPLACE "<" "&lt;" NOTICES_TEXT "${NOTICES_TEXT}")
string(REPLACE ">" "&gt;" NOTICES_TEXT "${NOTICES_TEXT}")

configure_file(${SOURCE}/page.html ${PAGE} @ONLY)
