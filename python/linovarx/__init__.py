"""The LinovarX barcode control and the Stelo chart control.

The classes and functions live in the extension linovarx._linovarx; this
package puts them under `linovarx` (where they also pickle from) and, in a
wheel, holds the project's shared libraries beside the extension.
"""

from linovarx._linovarx import *  # noqa: F401,F403
from linovarx._linovarx import __doc__, __version__  # noqa: F401
