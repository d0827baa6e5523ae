// The module is written inside this function, so that its whole text is at
// hand as calkowanieModule.toString(): a page opened from disk may not fetch
// a file, and its worker is made from that text (a Blob) instead.
var calkowanieModule = function () {
