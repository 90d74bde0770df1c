// JavaScript the page's program links with: SDL's audio calls these runtime helpers, which this
// version of emcc does not pull in by itself for a library linked by path.
mergeInto(LibraryManager.library, {
  tarrow_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  tarrow_audio_helpers: function () {},
});
