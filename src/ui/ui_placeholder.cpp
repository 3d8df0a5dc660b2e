// Nothing yet: the windows come with the main window work.
