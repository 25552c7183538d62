namespace kestrel::data {}
