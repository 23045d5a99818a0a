# Adds the generated presets to a built LV2 bundle (cmake -DBUNDLE=<bundle> -DPRESETS=<folder> -P):
# copies presets.ttl into the bundle and appends the entries that list the presets to its
# manifest.ttl. A section appended before is replaced, so running this again on a manifest that
# JUCE's helper has not rewritten in between lists each preset once.
set(marker "# Factory presets (added by the build from presets/factory)")

file(READ "${BUNDLE}/manifest.ttl" manifest)
string(FIND "${manifest}" "${marker}" markerAt)
if(markerAt GREATER_EQUAL 0)
    string(SUBSTRING "${manifest}" 0 ${markerAt} manifest)
endif()

file(READ "${PRESETS}/manifest-presets.ttl" entries)
file(COPY_FILE "${PRESETS}/presets.ttl" "${BUNDLE}/presets.ttl")
file(WRITE "${BUNDLE}/manifest.ttl" "${manifest}${marker}\n${entries}")
