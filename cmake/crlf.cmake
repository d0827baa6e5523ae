# cmake -DINPUT=<file> -DOUTPUT=<file> [-DBOM=ON] -P crlf.cmake
# Copies a text file with Windows line ends, for the zip: Notepad on older
# Windows shows a file with bare LF line ends as a single line.  With BOM, a
# UTF-8 byte-order mark goes first: without it Notepad before Windows 10
# takes the file for the local code page and garbles its Polish letters.
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(BOM)
  string(ASCII 239 187 191 mark)
  set(text "${mark}${text}")
endif()
file(WRITE "${OUTPUT}" "${text}")
