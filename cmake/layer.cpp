// Linked into every layer library so that a layer whose folders hold only headers still forms a
// library target.
