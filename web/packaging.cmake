# The web page's zip: made later.
