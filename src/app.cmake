# The desktop program vorna-desktop: the Qt framework implementation, the embedded configuration
# and start-up. Filled in with the shell.
