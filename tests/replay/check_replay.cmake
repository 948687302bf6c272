# Plays one stored replay back (cmake -DSODALINE=... -DASSETS=... -DREPLAY=... -DEVENTS=... -P):
# the game must say "same" and exit 0, and the attempt must end with a right verdict. Every
# failure names the replay.
execute_process(COMMAND ${SODALINE} --replay ${REPLAY} --assets ${ASSETS} --events ${EVENTS}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${REPLAY}: the replay exited with ${code}:\n${out}${err}")
endif()
if(NOT out MATCHES ": same")
  message(FATAL_ERROR "${REPLAY}: the replay did not say \"same\":\n${out}${err}")
endif()
file(STRINGS ${EVENTS} verdicts REGEX "\"type\":\"verdict\"")
if(NOT verdicts MATCHES "\"right\":true")
  message(FATAL_ERROR "${REPLAY}: no right verdict in the replay's event log (${verdicts})")
endif()
