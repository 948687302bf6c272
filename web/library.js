// Linked with --js-library: parts of emscripten's JavaScript library that SDL's audio calls from
// its own JavaScript. emscripten's SDL port would pull them in; SDL built from Debian's source
// does not, so this entry (included by DEFAULT_LIBRARY_FUNCS_TO_INCLUDE) depends on them.
mergeInto(LibraryManager.library, {
  sodaline_sdl_audio_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  sodaline_sdl_audio_deps: function () {},
});
