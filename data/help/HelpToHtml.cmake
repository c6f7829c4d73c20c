# Turns a help text (help_de.txt, help_en.txt) into the HTML document the program opens with F1:
#   cmake -DIN=help_de.txt -DOUT=....html -DLANG=de -P HelpToHtml.cmake
# The text's markup: "# " title (the next line is its subtitle), "## " section heading, "- " list item, an empty
# line ends a paragraph. The output depends on the text only, so the committed documents can be checked.
file(STRINGS ${IN} aLines ENCODING UTF-8)
function(escape sVar sText)
    string(REPLACE "&" "&amp;" sText "${sText}")
    string(REPLACE "<" "&lt;" sText "${sText}")
    string(REPLACE ">" "&gt;" sText "${sText}")
    string(REPLACE "\"" "&quot;" sText "${sText}")
    set(${sVar} "${sText}" PARENT_SCOPE)
endfunction()
set(sBody "")
set(sTitle "")
set(bInList FALSE)
set(bSubtitle FALSE)
foreach(sLine IN LISTS aLines)
    escape(sText "${sLine}")
    if(bInList AND NOT sLine MATCHES "^- ")
        string(APPEND sBody "</ul>\n")
        set(bInList FALSE)
    endif()
    if(sLine MATCHES "^# (.*)")
        escape(sTitle "${CMAKE_MATCH_1}")
        string(APPEND sBody "<h1>${sTitle}</h1>\n")
        set(bSubtitle TRUE)
    elseif(sLine MATCHES "^## (.*)")
        escape(sText "${CMAKE_MATCH_1}")
        string(APPEND sBody "<h2>${sText}</h2>\n")
    elseif(sLine MATCHES "^- (.*)")
        escape(sText "${CMAKE_MATCH_1}")
        if(NOT bInList)
            string(APPEND sBody "<ul>\n")
            set(bInList TRUE)
        endif()
        string(APPEND sBody "<li>${sText}</li>\n")
    elseif(sLine STREQUAL "")
        set(bSubtitle FALSE)
    elseif(bSubtitle)
        string(APPEND sBody "<p class=\"subtitle\">${sText}</p>\n")
        set(bSubtitle FALSE)
    else()
        string(APPEND sBody "<p>${sText}</p>\n")
    endif()
endforeach()
if(bInList)
    string(APPEND sBody "</ul>\n")
endif()
file(WRITE ${OUT} "<!DOCTYPE html>
<html lang=\"${LANG}\">
<head>
<meta charset=\"utf-8\">
<title>${sTitle}</title>
<style>
body { font-family: sans-serif; max-width: 46em; margin: 2em auto; padding: 0 1em; line-height: 1.45; }
h1 { margin-bottom: 0.2em; }
p.subtitle { margin-top: 0; font-size: 1.1em; }
h2 { margin-top: 1.4em; font-size: 1.2em; }
p { text-align: justify; }
</style>
</head>
<body>
${sBody}</body>
</html>
")
