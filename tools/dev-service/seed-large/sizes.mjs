// How big the complex is.
export const LARGE_SIZES = {
  classes: 48,
  students: 2400,
  parents: 1900,
  teachers: 95,
  subjectsPerClass: 14,
  incidents: 300,
  rollCallWeeks: 13,
};
