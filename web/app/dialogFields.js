// The plug-in's parameters dialog as form fields: labels, limits and
// defaults as describe() reports them from the dialog itself.

// Units the dialog gives its fields (points for the range, percent for grays).
const units = { moveRange: "pt", grayMin: "%", grayMax: "%" };
// The gray fields follow the random fill check box, as in the dialog.
const dependsOnFill = new Set(["grayMin", "grayMax"]);

export class DialogFields {
  // container: where the fields go; onChange(): a value changed.
  constructor(container, fields, onChange) {
    this.inputs = new Map();
    this.fields = fields;
    container.replaceChildren();
    for (const field of fields) {
      const id = `field-${field.param}`;
      const input = document.createElement("input");
      input.id = id;
      input.name = field.param;
      const label = document.createElement("label");
      label.htmlFor = id;
      if (field.kind === "checkbox") {
        input.type = "checkbox";
        input.checked = Boolean(field.value);
        label.className = "check";
        label.append(input, ` ${field.label}`);
        container.append(label);
        input.addEventListener("change", () => {
          this.#syncEnabled();
          onChange();
        });
      } else {
        input.type = "number";
        input.step = "any";
        input.min = String(field.min);
        input.max = String(field.max);
        input.value = String(field.value);
        input.required = true;
        label.textContent = units[field.param] ? `${field.label} (${units[field.param]})` : field.label;
        input.title = `${field.min} to ${field.max}`;
        container.append(label, input);
        input.addEventListener("input", () => onChange());
        // Committing a value out of the limits clamps it, as the dialog's field does.
        input.addEventListener("change", () => {
          const clamped = this.#clamped(field, input);
          if (String(clamped) !== input.value) {
            input.value = String(clamped);
            onChange();
          }
        });
      }
      // As the dialog opens: the item's own state, when the engine reports it.
      if (field.enabled === false) input.disabled = true;
      this.inputs.set(field.param, input);
    }
    if (fields.every((field) => field.enabled === undefined)) this.#syncEnabled();
  }

  #clamped(field, input) {
    const value = input.valueAsNumber;
    if (Number.isNaN(value)) return field.value;
    return Math.min(field.max, Math.max(field.min, value));
  }

  #syncEnabled() {
    const fill = this.inputs.get("randomFill");
    if (!fill) return;
    for (const param of dependsOnFill) {
      const input = this.inputs.get(param);
      if (input) input.disabled = !fill.checked;
    }
  }

  // The values as the dialog would take them: numbers within their limits.
  values() {
    const values = {};
    for (const field of this.fields) {
      const input = this.inputs.get(field.param);
      values[field.param] = field.kind === "checkbox" ? input.checked : this.#clamped(field, input);
    }
    return values;
  }
}
