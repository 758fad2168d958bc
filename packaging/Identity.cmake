# How the program names itself to desktops and package managers. Read by the installation rules
# and by the tests of the packages, so both speak of the same files.

# One name in every desktop file: the desktop entry's file name, the metainfo id and the icon's
# name must agree, or software centres and docks lose the connection between them.
set(TESSAMID_APP_ID "io.github.tessamid.Tessamid")
# The sizes of src/content/assets/icons/tessamid-N.png, each installed into the hicolor theme.
set(TESSAMID_ICON_SIZES 16 22 24 32 48 64 128 256)
