namespace kestrel::reports {}
