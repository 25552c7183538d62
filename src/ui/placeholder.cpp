namespace kestrel::ui {}
