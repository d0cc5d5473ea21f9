# Writes PAGE from SOURCE/page.html with the style, the page scripts and the worker source
# (the module MODULE followed by worker.js), the icon ICON, the version VERSION and the licence
# texts NOTICES (a list of files) inlined, so that the page is one self-contained file. The
# page's policy allows the inlined style and scripts by their SHA-256 hashes.
file(READ ${SOURCE}/page.css STYLE)
file(READ ${SOURCE}/report.js report_script)
file(READ ${SOURCE}/page.js page_script)
set(PAGE_SCRIPT "${report_script}\n${page_script}")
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

# "'sha256-<base64 of the digest>'", the policy's source for an inline block of exactly `text`.
# The browser hashes the block's UTF-8 text; these files are UTF-8 with line feeds, as read.
function(policy_hash text out)
  string(SHA256 hex "${text}")
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(encoded "")
  # Three bytes (six hex digits) make four characters; the last group is padded with "=".
  foreach(start RANGE 0 63 6)
    string(SUBSTRING "${hex}" ${start} 6 group)
    string(LENGTH "${group}" group_digits)
    math(EXPR kept "${group_digits} / 2 + 1")
    string(APPEND group "000000")
    string(SUBSTRING "${group}" 0 6 group)
    math(EXPR bits "0x${group}")
    foreach(index RANGE 0 3)
      if(index LESS kept)
        math(EXPR shift "18 - 6 * ${index}")
        math(EXPR value "(${bits} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${value} 1 character)
        string(APPEND encoded "${character}")
      else()
        string(APPEND encoded "=")
      endif()
    endforeach()
  endforeach()
  set(${out} "'sha256-${encoded}'" PARENT_SCOPE)
endfunction()

# The worker source is a text/plain block the page reads, never run as the page's script: the
# worker runs it from a blob: URL (worker-src), so only the style and the page script are hashed.
policy_hash("${STYLE}" STYLE_HASH)
policy_hash("${PAGE_SCRIPT}" PAGE_SCRIPT_HASH)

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
