# (this area's tests)
