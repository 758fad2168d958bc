# What the program carries, defined once. The build hands these figures to the program, the
# tools that make the content and the tests that check it, through the generated header
# Definitions.h (target tessamid_definitions); tools/article-text reads them from this file.

# The article format: a short page of GBK text.
set(TESSAMID_ARTICLE_MIN_BYTES 604)
set(TESSAMID_ARTICLE_MAX_BYTES 1803)
# The meridian charts: JPEG pictures of about the size of their box on the chart page, and of a
# quality that keeps the labels sharp without making the program large.
set(TESSAMID_CHART_MIN_WIDTH 447)
set(TESSAMID_CHART_MAX_WIDTH 643)
set(TESSAMID_CHART_MIN_HEIGHT 443)
set(TESSAMID_CHART_MAX_HEIGHT 673)
set(TESSAMID_CHART_MIN_BYTES 55852)
set(TESSAMID_CHART_MAX_BYTES 87033)
