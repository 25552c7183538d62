namespace kestrel::platform {}
